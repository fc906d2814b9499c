/*
 * Keeps scene objects in a parent-child tree and works out where they are and whether they are
 * active. Local placement is what is stored; the world pose is derived on demand and cached until
 * the transform or an ancestor changes. World setters convert back to local values through the
 * parent. Re-parenting and activation share one order: the scene collects active states, the tree
 * or flag changes, the shared stamp moves, and the scene gets the collected states back.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

Transform* Transform::parent() const {
    return parent_;
}

Transform* Transform::GetChild(size_t i) const {
    return i < children_.size() ? children_[i] : nullptr;
}

// Takes the first live child matching each path part and never backs up: with two live children
// named "a", "a/b" looks only under the first. An empty path gives null, not this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (auto* c : at->children_)
            if (c->owner_->alive() && c->owner_->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return at == this ? nullptr : const_cast<Transform*>(at);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::find(s.begin(), s.end(), this));
    // Clamped after the removal, when the list is one shorter: among three siblings, index 5
    // becomes 2, the last place.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
    if (parent == parent_) return;
    // A destroyed object is freed at the end of the frame: linking it to a live
    // one either way would leave a dangling parent or child behind.
    if (!owner_->alive() || (parent && !parent->owner_->alive())) {
        Log::Error("SetParent of '" + owner_->name() +
                   "' ignored: " + (owner_->alive() ? "the new parent" : "the object") + " is destroyed");
        return;
    }
    for (Transform* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // Read while the old parent is still linked; after the relink these would give the pose under
    // the new one.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    std::vector<std::pair<GameObject*, bool>> before;
    owner_->scene().CollectActive(owner_, before);
    if (parent_) {
        auto& s = parent_->children_;
        s.erase(std::find(s.begin(), s.end(), this));
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    Moved();
    GameObject::HierarchyChanged();
    if (keepWorld) {
        setPosition(worldPos);
        setRotation(worldRot);
        // World scale 6 under a parent of scale 2 needs local 3. A zero parent scale cannot be
        // divided out, so the world value is then used as the local one.
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
        auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
        setLocalScale({div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
    }
    owner_->scene().ApplyActiveChanges(before);
}

void Transform::ComputeWorld() const {
    if (parent_) {
        // Parents are made valid first, so a valid transform never sits below a stale one;
        // MarkSubtreeStale relies on that to skip stale children.
        if (!parent_->worldValid_) parent_->ComputeWorld();
        worldPosition_ = parent_->TransformPoint(localPosition_);
        worldRotation_ = parent_->worldRotation_ * localRotation_;
        worldScale_ = Vector3::Scale(parent_->worldScale_, localScale_);
    } else {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    worldValid_ = true;
}

void Transform::MarkSubtreeStale() {
    worldValid_ = false;
    for (Transform* c : children_)
        if (c->worldValid_) c->MarkSubtreeStale();
}

void Transform::setPosition(Vector3 p) {
    setLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::setRotation(Quaternion q) {
    setLocalRotation(parent_ ? (Quaternion::Inverse(parent_->rotation()) * q).normalized() : q);
}

Vector3 Transform::TransformPoint(Vector3 p) const {
    Vector3 inParent = localPosition_ + localRotation_ * Vector3::Scale(localScale_, p);
    return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

// Undoes TransformPoint in reverse, from the root down. With position 1, scale 2 and no rotation,
// 3 maps to 7, and (7 - 1) / 2 gives 3 again. An axis scaled to zero gives 0.
Vector3 Transform::InverseTransformPoint(Vector3 w) const {
    Vector3 inParent = parent_ ? parent_->InverseTransformPoint(w) : w;
    Vector3 v = Quaternion::Inverse(localRotation_) * (inParent - localPosition_);
    auto div = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    return {div(v.x, localScale_.x), div(v.y, localScale_.y), div(v.z, localScale_.z)};
}

void Transform::Rotate(Vector3 e) {
    setLocalRotation((localRotation_ * Quaternion::Euler(e)).normalized());
}

// The turn multiplies from the left, so the axis is a world one; Rotate multiplies from the right
// to use local axes.
void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
    Quaternion q = Quaternion::AngleAxis(degrees, axis);
    setPosition(point + q * (position() - point));
    setRotation((q * rotation()).normalized());
}

void Transform::LookAt(Vector3 target, Vector3 up) {
    Vector3 d = target - position();
    // A target at this very position gives no direction, so the rotation stays.
    if (d.sqrMagnitude() > 0) setRotation(Quaternion::LookRotation(d, up));
}

GameObject::GameObject(Scene* scene, std::string name)
    : scene_(scene), name_(std::move(name)), transform_(this) {}

GameObject::~GameObject() = default;

// Starts above the 0 in a new object's activeStamp_, so its first query computes instead of
// trusting the unset cache.
uint64_t GameObject::hierarchyStamp_ = 1;

bool GameObject::activeInHierarchy() const {
    if (activeStamp_ == hierarchyStamp_) return activeCached_;
    bool active = true;
    for (const Transform* t = &transform_; t && active; t = t->parent_) active = t->owner_->activeSelf_;
    activeCached_ = active;
    activeStamp_ = hierarchyStamp_;
    return active;
}

void GameObject::SetActive(bool active) {
    if (active == activeSelf_ || !alive()) return;
    std::vector<std::pair<GameObject*, bool>> before;
    scene_->CollectActive(this, before);
    activeSelf_ = active;
    // Must come before ApplyActiveChanges, or activeInHierarchy could still answer from a cache
    // filled before the change.
    HierarchyChanged();
    scene_->ApplyActiveChanges(before);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    if (!alive()) {
        // Added to an object already destroyed (say, from an OnDestroy): it reads
        // as absent and goes with the object, never left in the scene's lists.
        raw->MarkDead();
        return;
    }
    scene_->Register(raw);
    if (activeInHierarchy()) scene_->Awaken(raw);
}

}  // namespace engine
