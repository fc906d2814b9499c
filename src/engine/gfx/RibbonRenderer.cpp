/*
 * Keeps sections in a deque, newest at the front, and turns them into a strip mesh when it is
 * read. LateUpdate expires old sections, samples the transform if asked and marks the strip as due
 * for that time. Expiry looks only at the back of the deque, so sections must be added in time
 * order.
 */
#include "engine/gfx/RibbonRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

RibbonRenderer::RibbonRenderer() : mesh_(std::make_shared<Mesh>()) {
    mesh_->name = "Ribbon";
    mesh_->dynamic = true;
    material = std::make_shared<Material>();
    material->unlit = true;
    material->transparent = true;
    material->doubleSided = true;
}

void RibbonRenderer::AddPoint(Vector3 point, Vector3 up) {
    AddPoint(point, up, Time::state().time);
}

void RibbonRenderer::AddPoint(Vector3 point, Vector3 up, double now) {
    sections_.push_front({point, up.normalized(), now});
}

void RibbonRenderer::Expire(double now) {
    while (!sections_.empty() && now - sections_.back().time > time) sections_.pop_back();
}

void RibbonRenderer::Reset() {
    sections_.clear();
    due_ = false;
    mesh_->Clear();
}

void RibbonRenderer::Invalidate(double now) {
    due_ = true;
    dueTime_ = now;
}

const MeshPtr& RibbonRenderer::mesh() const {
    // Build clears the flag, so further reads reuse the strip until the next Invalidate.
    if (due_) Build(dueTime_);
    return mesh_;
}

void RibbonRenderer::BuildMesh(double now) {
    Build(now);
}

void RibbonRenderer::Build(double now) const {
    due_ = false;
    Mesh& m = *mesh_;
    m.vertices.clear();
    m.normals.clear();
    m.colors.clear();
    m.uv.clear();
    m.indices.clear();
    if (sections_.size() >= 2) {
        for (size_t j = 0; j < sections_.size(); ++j) {
            const Section& s = sections_[j];
            // The newest section is pinned to 0 whatever its age; with time = 2, one aged 0.5 s
            // gets 0.25.
            float u = j == 0 || time <= 0 ? 0.0f : Mathf::Clamp01(static_cast<float>((now - s.time) / time));
            float half = Mathf::LerpUnclamped(startWidth, endWidth, u) * 0.5f;
            Color c = Color::Lerp(startColor, endColor, u);
            m.vertices.push_back(s.point - s.up * half);
            m.vertices.push_back(s.point + s.up * half);
            m.uv.push_back({u, 0});
            m.uv.push_back({u, 1});
            m.colors.push_back(c);
            m.colors.push_back(c);
        }
        for (uint32_t k = 0; k + 1 < sections_.size(); ++k) {
            uint32_t a = 2 * k;
            // Neighbouring quads share two vertices: k = 1 gives 2, 3, 4 and 4, 3, 5.
            m.indices.insert(m.indices.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
        }
        m.RecalculateNormals();
    }
    m.MarkChanged();
}

void RibbonRenderer::LateUpdate() {
    double now = Time::state().time;
    Expire(now);
    if (autoSample) {
        Vector3 p = transform().position();
        // A resting object adds nothing until its last section expires, then starts again with a
        // single one.
        if (sections_.empty() || Vector3::Distance(sections_.front().point, p) > minDistance)
            AddPoint(p, alwaysUp ? Vector3::up() : transform().up(), now);
    }
    Invalidate(now);
}

}  // namespace engine
