/*
 * Generates primitive meshes and extruded strips with normals, colours and texture coordinates.
 * Round shapes are described as rows of radius and height, which Lathe sweeps about the y axis,
 * and Disc adds flat ends. Most builders end in Finish, which turns each triangle to agree with
 * its vertex normals, so the index order they emit need not be right for every face. Box emits the
 * right order itself and only marks the mesh changed.
 */
#include "engine/gfx/MeshBuilder.h"

#include <algorithm>

namespace engine::MeshBuilder {
namespace {

// One ring of a revolved outline. Rows run from top to bottom in the callers here, and
// neighbouring rows are joined by a band of triangles.
struct LatheRow {
    float radius, y;
    Vector2 normal;  // (outward in the radial direction, up)
    float v;         // texture row
};

// Revolves rows about the y axis, appending to the mesh.
void Lathe(Mesh& m, const std::vector<LatheRow>& rows, int segments, Color color) {
    segments = std::max(segments, 3);
    // New indices count from here, so the mesh may already hold other parts.
    uint32_t base = static_cast<uint32_t>(m.vertices.size());
    for (const auto& row : rows)
        for (int j = 0; j <= segments; ++j) {
            float u = static_cast<float>(j) / segments;
            float phi = u * 2.0f * Mathf::PI;
            float c = std::cos(phi), s = std::sin(phi);
            m.vertices.push_back({row.radius * c, row.y, row.radius * s});
            m.normals.push_back(Vector3(row.normal.x * c, row.normal.y, row.normal.x * s).normalized());
            m.uv.push_back({u, row.v});
            m.colors.push_back(color);
        }
    uint32_t stride = static_cast<uint32_t>(segments + 1);
    for (size_t k = 0; k + 1 < rows.size(); ++k) {
        if (std::fabs(rows[k].y - rows[k + 1].y) < 1e-7f &&
            std::fabs(rows[k].radius - rows[k + 1].radius) < 1e-7f)
            continue;  // a zero-height band (capsule with no straight part)
        for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j) {
            uint32_t a = base + static_cast<uint32_t>(k) * stride + j;
            uint32_t b = a + 1, d = a + stride, c = d + 1;
            // At a pole all points of a row coincide, so the triangle with an edge on that row has
            // no area and is left out. A sphere with 8 segments and 2 rings has 3 * 9 = 27
            // vertices and 8 + 8 = 16 triangles.
            if (rows[k].radius > 1e-7f) m.indices.insert(m.indices.end(), {a, b, c});
            if (rows[k + 1].radius > 1e-7f) m.indices.insert(m.indices.end(), {a, c, d});
        }
    }
}

// Adds a fan around a centre vertex, facing up for ny = 1 and down for ny = -1. It has its own
// vertices, so the edge to a wall stays sharp. `segments` is not clamped here; the caller does
// that.
void Disc(Mesh& m, float radius, float y, float ny, int segments, Color color) {
    uint32_t centre = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({0, y, 0});
    m.normals.push_back({0, ny, 0});
    m.uv.push_back({0.5f, 0.5f});
    m.colors.push_back(color);
    for (int j = 0; j < segments; ++j) {
        float phi = static_cast<float>(j) / segments * 2.0f * Mathf::PI;
        float c = std::cos(phi), s = std::sin(phi);
        m.vertices.push_back({radius * c, y, radius * s});
        m.normals.push_back({0, ny, 0});
        m.uv.push_back({0.5f + 0.5f * c, 0.5f + 0.5f * s});
        m.colors.push_back(color);
    }
    for (int j = 0; j < segments; ++j) {
        uint32_t a = centre + 1 + static_cast<uint32_t>(j);
        // The modulo joins the last rim point to the first; no seam column is needed because uv is
        // a flat picture of the disc.
        uint32_t b = centre + 1 + static_cast<uint32_t>((j + 1) % segments);
        // This order faces down, so Finish swaps it for a disc whose normal points up.
        m.indices.insert(m.indices.end(), {centre, a, b});
    }
}

void Finish(Mesh& m) {
    OrientToNormals(m);
    // Built by appending: give back the growth slack, the mesh is kept for the session.
    m.vertices.shrink_to_fit();
    m.normals.shrink_to_fit();
    m.colors.shrink_to_fit();
    m.uv.shrink_to_fit();
    m.indices.shrink_to_fit();
    // Comes last because the edits above write the vectors directly, which leaves the version as
    // it was.
    m.MarkChanged();
}

}  // namespace

// Swaps two corners of each triangle whose cross product points against the sum of its vertex
// normals. Without one normal per vertex there is nothing to compare with and the mesh stays as it
// is. Indices must be in range, and the version is not changed, so callers mark the mesh
// themselves.
void OrientToNormals(Mesh& m) {
    if (m.normals.size() != m.vertices.size()) return;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
        Vector3 face = Vector3::Cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
        if (Vector3::Dot(face, m.normals[a] + m.normals[b] + m.normals[c]) < 0)
            std::swap(m.indices[t + 1], m.indices[t + 2]);
    }
}

MeshPtr Box(Vector3 size, Color color) {
    auto m = std::make_shared<Mesh>();
    m->name = "Box";
    Vector3 h = size * 0.5f;
    // Face normal n with in-plane axes u, v where cross(u, v) = n.
    const Vector3 faces[6][3] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    for (const auto& f : faces) {
        // Scaling by the half size picks the right extent for each axis. For size (2, 4, 6) the +x
        // face is centred at (1, 0, 0) with corners at y = ±2 and z = ±3.
        Vector3 n = f[0], u = Vector3::Scale(f[1], h), v = Vector3::Scale(f[2], h);
        Vector3 c = Vector3::Scale(n, h);
        uint32_t base = static_cast<uint32_t>(m->vertices.size());
        Vector3 corners[4] = {c - u - v, c + u - v, c + u + v, c - u + v};
        Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i) {
            m->vertices.push_back(corners[i]);
            m->normals.push_back(n);
            m->uv.push_back(uvs[i]);
            m->colors.push_back(color);
        }
        // Counter-clockwise seen from outside, because cross(u, v) = n. Corners are not shared
        // between faces, which gives 24 vertices and keeps the edges hard.
        m->indices.insert(m->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    m->MarkChanged();
    return m;
}

MeshPtr Sphere(float radius, int segments, int rings, Color color) {
    auto m = std::make_shared<Mesh>();
    m->name = "Sphere";
    rings = std::max(rings, 2);
    std::vector<LatheRow> rows;
    for (int i = 0; i <= rings; ++i) {
        float theta = static_cast<float>(i) / rings * Mathf::PI;
        float s = std::sin(theta), c = std::cos(theta);
        // The sine of a rounded pi is not exactly zero; forcing it makes the points of each pole
        // coincide and lets Lathe drop the flat triangles there.
        if (i == 0 || i == rings) s = 0;
        rows.push_back({radius * s, radius * c, {s, c}, 1.0f - static_cast<float>(i) / rings});
    }
    Lathe(*m, rows, segments, color);
    Finish(*m);
    return m;
}

MeshPtr Capsule(float radius, float height, int segments, int ringsPerCap, Color color) {
    auto m = std::make_shared<Mesh>();
    m->name = "Capsule";
    ringsPerCap = std::max(ringsPerCap, 1);
    // Half the straight part between the caps. Radius 0.5 and height 2 give half = 0.5 and total =
    // 2; a height below twice the radius gives 0 and so a plain sphere, taller than asked.
    float half = std::max(0.0f, height * 0.5f - radius);
    float total = 2 * half + 2 * radius;
    std::vector<LatheRow> rows;
    for (int i = 0; i <= ringsPerCap; ++i) {
        float theta = static_cast<float>(i) / ringsPerCap * Mathf::PI * 0.5f;
        float s = i == 0 ? 0.0f : std::sin(theta), c = std::cos(theta);
        float y = half + radius * c;
        // The texture row follows height, not angle: in that example the top is at 1, the upper
        // cap's edge at (0.5 + 1) / 2 = 0.75 and the lower one's at 0.25.
        rows.push_back({radius * s, y, {s, c}, (y + total * 0.5f) / total});
    }
    // Starts at the equator again, lowered by `half`, so the band between the two equator rows
    // becomes the straight wall.
    for (int i = 0; i <= ringsPerCap; ++i) {
        float theta = Mathf::PI * 0.5f + static_cast<float>(i) / ringsPerCap * Mathf::PI * 0.5f;
        float s = i == ringsPerCap ? 0.0f : std::sin(theta), c = std::cos(theta);
        float y = -half + radius * c;
        rows.push_back({radius * s, y, {s, c}, (y + total * 0.5f) / total});
    }
    Lathe(*m, rows, segments, color);
    Finish(*m);
    return m;
}

MeshPtr Cylinder(float radius, float height, int segments, Color color) {
    auto m = std::make_shared<Mesh>();
    m->name = "Cylinder";
    // Clamped here as well as in Lathe, so that the discs get the same number of sides as the
    // wall.
    segments = std::max(segments, 3);
    float h = height * 0.5f;
    Lathe(*m, {{radius, h, {1, 0}, 1}, {radius, -h, {1, 0}, 0}}, segments, color);
    Disc(*m, radius, h, 1, segments, color);
    Disc(*m, radius, -h, -1, segments, color);
    Finish(*m);
    return m;
}

MeshPtr Quad(Vector2 size, Color color) {
    auto m = std::make_shared<Mesh>();
    m->name = "Quad";
    float hx = size.x * 0.5f, hy = size.y * 0.5f;
    m->vertices = {{-hx, -hy, 0}, {hx, -hy, 0}, {hx, hy, 0}, {-hx, hy, 0}};
    m->normals.assign(4, Vector3::back());
    m->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    m->colors.assign(4, color);
    // This order faces +z while the normals point to -z, so Finish swaps both triangles.
    m->indices = {0, 1, 2, 0, 2, 3};
    Finish(*m);
    return m;
}

// Sweeps a profile in the xy plane along z, centred on z = 0, as an open strip with optional side
// walls. Fewer than two distinct points give an empty mesh, not null.
MeshPtr Extrude(const std::vector<Vector2>& profile, const ExtrudeOptions& o) {
    auto m = std::make_shared<Mesh>();
    m->name = "Extruded";
    // Drop repeated points: they have no direction.
    std::vector<Vector2> p;
    for (const auto& q : profile)
        if (p.empty() || (q - p.back()).sqrMagnitude() > 1e-12f) p.push_back(q);
    if (p.size() < 2) return m;

    size_t n = p.size();
    std::vector<Vector2> segNormal(n - 1);
    std::vector<float> along(n, 0.0f);
    for (size_t i = 0; i + 1 < n; ++i) {
        Vector2 d = (p[i + 1] - p[i]).normalized();
        // The direction turned a quarter left: a profile running toward +x faces up, and one
        // running toward -x faces down.
        segNormal[i] = {-d.y, d.x};
        along[i + 1] = along[i] + Vector2::Distance(p[i], p[i + 1]);
    }
    // Greater than zero, since neighbouring points differ, so the divisions below are sound. For
    // (0,0), (3,0), (3,4) the distances are 0, 3 and 7, and u is 0, 3/7 and 1.
    float length = along.back();
    float z0 = -o.width * 0.5f, z1 = o.width * 0.5f;
    auto push = [&](Vector2 q, float z, Vector3 n3, Vector2 uv) {
        m->vertices.push_back({q.x, q.y, z});
        m->normals.push_back(n3);
        m->uv.push_back(uv);
        m->colors.push_back(o.color);
    };
    if (o.smooth) {
        for (size_t i = 0; i < n; ++i) {
            // An end point has one segment to take its normal from; an inner point takes the mean
            // of its two. In that example the middle one is about (-0.71, 0.71).
            Vector2 nn = i == 0       ? segNormal[0]
                         : i == n - 1 ? segNormal[n - 2]
                                      : (segNormal[i - 1] + segNormal[i]).normalized();
            if (nn.sqrMagnitude() < 1e-8f) nn = segNormal[std::min(i, n - 2)];  // a fold back on itself
            float u = along[i] / length;
            push(p[i], z0, Vector3(nn), {u, 0});
            push(p[i], z1, Vector3(nn), {u, 1});
        }
        for (uint32_t i = 0; i + 1 < n; ++i) {
            uint32_t a = 2 * i, b = a + 1, c = a + 3, d = a + 2;
            m->indices.insert(m->indices.end(), {a, b, c, a, c, d});
        }
    } else {
        for (size_t i = 0; i + 1 < n; ++i) {
            Vector3 nn(segNormal[i]);
            // Each segment gets four vertices of its own, so neighbours can keep different normals
            // and the bends look sharp.
            uint32_t base = static_cast<uint32_t>(m->vertices.size());
            float u0 = along[i] / length, u1 = along[i + 1] / length;
            push(p[i], z0, nn, {u0, 0});
            push(p[i], z1, nn, {u0, 1});
            push(p[i + 1], z1, nn, {u1, 1});
            push(p[i + 1], z0, nn, {u1, 0});
            m->indices.insert(m->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    }
    // NaN means no side walls; every other value is the height the walls reach from the profile.
    if (!std::isnan(o.capBaseY)) {
        for (float z : {z0, z1}) {
            Vector3 nn = z < 0 ? Vector3::back() : Vector3::forward();
            uint32_t base = static_cast<uint32_t>(m->vertices.size());
            for (size_t i = 0; i < n; ++i) {
                float u = along[i] / length;
                push(p[i], z, nn, {u, 1});
                push({p[i].x, o.capBaseY}, z, nn, {u, 0});
            }
            for (uint32_t i = 0; i + 1 < n; ++i) {
                uint32_t a = base + 2 * i, b = a + 1, c = a + 3, d = a + 2;
                // Both walls are emitted in the same order, though they face opposite ways; Finish
                // turns the one that disagrees with its normals.
                m->indices.insert(m->indices.end(), {a, b, c, a, c, d});
            }
        }
    }
    Finish(*m);
    return m;
}

}  // namespace engine::MeshBuilder
