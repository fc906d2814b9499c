#pragma once
// A trail ribbon: sections (a point and an up direction, newest first) that
// live `time` seconds, drawn as a strip that narrows and fades from the
// newest section to the oldest. Code pushes sections itself, or with
// `autoSample` the ribbon follows its own transform every LateUpdate.
// The strip is built in world space on game time, and only when something
// reads the mesh (the renderer): a trail nobody draws costs no geometry.
#include <deque>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/Mesh.h"

namespace engine {

class RibbonRenderer : public Component {
public:
    struct Section {
        Vector3 point;
        Vector3 up;
        double time;
    };

    RibbonRenderer();

    float time = 1;           // seconds a section lives
    float startWidth = 0.2f;  // across the newest section
    float endWidth = 0.2f;    // across a section about to expire
    Color startColor = Color::white();
    Color endColor = Color::white().WithAlpha(0);
    float minDistance = 0.1f;  // autoSample: spacing of new sections
    bool autoSample = false;
    bool alwaysUp = false;  // autoSample: world up, else the transform's up
    MaterialPtr material;   // unlit, transparent, double-sided by default

    // A new newest section at `now` (game time when omitted).
    void AddPoint(Vector3 point, Vector3 up);
    void AddPoint(Vector3 point, Vector3 up, double now);
    // Drops sections older than `time`.
    void Expire(double now);
    void Reset();
    const std::deque<Section>& sections() const { return sections_; }

    // Rebuilds the strip for `now`: two vertices per section, two triangles per
    // consecutive pair; empty with fewer than two sections.
    void BuildMesh(double now);
    // The strip is due for `now`; it is built when mesh() is next read.
    void Invalidate(double now);
    // The strip, built first when it is due.
    const MeshPtr& mesh() const;

    void LateUpdate() override;

private:
    void Build(double now) const;  // fills *mesh_, which a const ribbon may cache
    std::deque<Section> sections_;
    MeshPtr mesh_;
    mutable bool due_ = false;
    double dueTime_ = 0;
};

}  // namespace engine
