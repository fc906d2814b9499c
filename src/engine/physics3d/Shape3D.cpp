#include "engine/physics3d/Shape3D.h"

#include <algorithm>
#include <cmath>

namespace engine {

Shape3D Shape3D::ExtrudedProfile(const std::vector<Vector2>& profile, float width, float baseY) {
    std::vector<std::vector<Vector3>> pieces;
    const float z = width * 0.5f;
    const size_t n = profile.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        Vector2 a = profile[i], b = profile[i + 1];
        if (std::fabs(b.x - a.x) < 1e-4f) continue;
        float bottom = std::min(baseY, std::min(a.y, b.y) - 0.1f);
        // The outline, clockwise from the segment: climbing right, it runs on
        // at b's height to the last point that stays as high; falling, it
        // starts at a's height from the first such point on the left.
        std::vector<Vector2> outline{a, b};
        if (b.y > a.y) {
            size_t j = i + 1;
            while (j + 1 < n && profile[j + 1].y >= b.y) ++j;
            if (profile[j].x > b.x) outline.push_back({profile[j].x, b.y});
            outline.push_back({outline.back().x, bottom});
            outline.push_back({a.x, bottom});
        } else {
            size_t j = i;
            while (j > 0 && profile[j - 1].y >= a.y) --j;
            outline.push_back({b.x, bottom});
            outline.push_back({profile[j].x, bottom});
            if (profile[j].x < a.x) outline.push_back({profile[j].x, a.y});
        }
        std::vector<Vector3> piece;
        for (float d : {-z, z})
            for (Vector2 p : outline) piece.push_back({p.x, p.y, d});
        pieces.push_back(std::move(piece));
    }
    return Hulls(std::move(pieces));
}

}  // namespace engine
