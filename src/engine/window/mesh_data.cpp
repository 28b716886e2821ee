/*
 * Generates the built-in primitives as vertex and index lists and brings a mesh's triangles to one
 * winding. A lower-cased name picks a generator: cube and quad are made of flat faces from
 * add_quad, the round shapes from rings that revolve sweeps around Y, with disc closing flat ends.
 * These helpers append to the mesh they are given and offset their indices by the vertices already
 * there, so parts can be combined. The helpers do not agree on winding, so builtin_mesh passes
 * each result through orient_triangles, which needs the vertex normals to be set.
 */
#include "engine/window/mesh_data.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>

namespace vt::window {
namespace {

constexpr float kPi = 3.14159265358979f;

// Each face gets four vertices of its own, so neighbouring faces of the cube share no normals and
// its edges stay sharp. The two triangles share the diagonal from origin to origin + u + v.
void add_quad(MeshData& m, Vec3 origin, Vec3 u, Vec3 v, Vec3 normal) {
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back({origin, normal, {0.f, 0.f}});
    m.vertices.push_back({origin + u, normal, {1.f, 0.f}});
    m.vertices.push_back({origin + u + v, normal, {1.f, 1.f}});
    m.vertices.push_back({origin + v, normal, {0.f, 1.f}});
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

MeshData cube() {
    MeshData m;
    const float h = 0.5f;
    add_quad(m, {-h, -h, -h}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});  // front (towards -Z)
    add_quad(m, {h, -h, h}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1});    // back
    add_quad(m, {h, -h, -h}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0});    // right
    add_quad(m, {-h, -h, h}, {0, 0, -1}, {0, 1, 0}, {-1, 0, 0});  // left
    add_quad(m, {-h, h, -h}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0});    // top
    add_quad(m, {-h, -h, h}, {1, 0, 0}, {0, 0, -1}, {0, -1, 0});  // bottom
    return m;
}

// A surface of revolution around Y: rings of (radius, y, normal's radial and y parts).
struct Ring {
    float radius, y, nr, ny, v;
};

// Joins consecutive rings with a band of triangles, so the rings must come in order along the
// profile. Fewer than two rings give no triangles. A ring of radius 0 closes the shape in a point,
// where one triangle of each pair has no area and draws nothing.
void revolve(MeshData& m, const std::vector<Ring>& rings, int segments) {
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    // One column more than segments: the last repeats the first position but has u 1 instead of 0.
    // Without it the last strip would run the texture backwards across its whole width.
    const auto cols = static_cast<std::uint32_t>(segments + 1);
    for (const Ring& r : rings)
        for (int s = 0; s <= segments; ++s) {
            const float a = 2.f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const float c = std::cos(a), sn = std::sin(a);
            m.vertices.push_back({{r.radius * c, r.y, r.radius * sn},
                                  glm::normalize(Vec3(r.nr * c, r.ny, r.nr * sn)),
                                  {static_cast<float>(s) / static_cast<float>(segments), r.v}});
        }
    for (std::uint32_t i = 0; i + 1 < rings.size(); ++i)
        for (std::uint32_t s = 0; s < cols - 1; ++s) {
            // a and b are neighbours on ring i, c and d the ones beside them on ring i + 1. With
            // 20 segments cols is 21, so for i 1 and s 2 and an empty mesh a is 23, b 24, c 44 and
            // d 45.
            const std::uint32_t a = base + i * cols + s, b = a + 1, c = a + cols, d = c + 1;
            m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
        }
}

// A fan around a centre vertex. The rim has its own vertices with the normal (0, ny, 0), so the
// edge against a cylinder or cone side is shaded hard. The index order is the same for ny 1 and
// -1; orient_triangles turns the fan that faces down.
void disc(MeshData& m, float radius, float y, float ny, int segments) {
    const auto centre = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back({{0.f, y, 0.f}, {0.f, ny, 0.f}, {0.5f, 0.5f}});
    for (int s = 0; s <= segments; ++s) {
        const float a = 2.f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        m.vertices.push_back({{radius * std::cos(a), y, radius * std::sin(a)},
                              {0.f, ny, 0.f},
                              {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}});
    }
    for (int s = 0; s < segments; ++s) {
        const auto a = centre + 1 + static_cast<std::uint32_t>(s);
        m.indices.insert(m.indices.end(), {centre, a, a + 1});
    }
}

// Hemisphere rings from the equator (t 0) to the pole (t 1), shifted along Y.
void hemisphere(std::vector<Ring>& rings, float radius, float y0, float sign, int steps, bool include_equator,
                float v0, float v1) {
    // A sign of 1 builds upwards from y0 and -1 downwards. With radius 0.5, y0 0.5 and sign 1 the
    // rings run from y 0.5 to y 1, while v moves from v0 to v1.
    for (int i = include_equator ? 0 : 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        const float phi = t * kPi * 0.5f;
        const float c = std::cos(phi), s = std::sin(phi);
        rings.push_back({radius * c, y0 + sign * radius * s, c, sign * s, v0 + (v1 - v0) * t});
    }
}

MeshData sphere() {
    MeshData m;
    std::vector<Ring> rings;
    const int steps = 8;
    for (int i = 0; i <= 2 * steps; ++i) {
        const float phi = -kPi * 0.5f + kPi * static_cast<float>(i) / static_cast<float>(2 * steps);
        rings.push_back({0.5f * std::cos(phi), 0.5f * std::sin(phi), std::cos(phi), std::sin(phi),
                         static_cast<float>(i) / static_cast<float>(2 * steps)});
    }
    revolve(m, rings, 20);
    return m;
}

MeshData capsule() {
    MeshData m;
    std::vector<Ring> rings;
    std::vector<Ring> bottom;
    hemisphere(bottom, 0.5f, -0.5f, -1.f, 5, true, 0.25f, 0.f);
    // hemisphere() lists the lower half from equator to pole; reversed, it runs upwards and
    // continues into the upper half. The band between the two equators, y -0.5 to 0.5, becomes the
    // straight wall, with v from 0.25 to 0.75.
    std::reverse(bottom.begin(), bottom.end());
    rings = bottom;
    hemisphere(rings, 0.5f, 0.5f, 1.f, 5, true, 0.75f, 1.f);
    revolve(m, rings, 20);
    return m;
}

MeshData cylinder() {
    MeshData m;
    revolve(m, {{0.5f, -1.f, 1.f, 0.f, 0.f}, {0.5f, 1.f, 1.f, 0.f, 1.f}}, 20);
    disc(m, 0.5f, 1.f, 1.f, 20);
    disc(m, 0.5f, -1.f, -1.f, 20);
    return m;
}

MeshData cone() {
    MeshData m;
    const float slope = 0.5f;  // radius over height
    // The side goes from (0.5, 0) to (0, 1), so its normal points along (1, 0.5); dividing by the
    // length, about 1.118, gives (0.894, 0.447). The tip is a whole ring of vertices at one point,
    // each with the normal of its own direction.
    const float len = std::sqrt(1.f + slope * slope);
    revolve(m, {{0.5f, 0.f, 1.f / len, slope / len, 0.f}, {0.f, 1.f, 1.f / len, slope / len, 1.f}}, 24);
    disc(m, 0.5f, 0.f, -1.f, 24);
    return m;
}

MeshData plane() {
    MeshData m;
    const int n = 10;
    const auto cols = static_cast<std::uint32_t>(n + 1);
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x)
            m.vertices.push_back({{static_cast<float>(x) - 5.f, 0.f, static_cast<float>(z) - 5.f},
                                  {0.f, 1.f, 0.f},
                                  {static_cast<float>(x) / n, static_cast<float>(z) / n}});
    for (std::uint32_t z = 0; z < static_cast<std::uint32_t>(n); ++z)
        for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(n); ++x) {
            const std::uint32_t a = z * cols + x, b = a + 1, c = a + cols, d = c + 1;
            m.indices.insert(m.indices.end(), {a, b, c, b, d, c});
        }
    return m;
}

MeshData quad() {
    MeshData m;
    add_quad(m, {-0.5f, -0.5f, 0.f}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});
    return m;
}

}  // namespace

Vec3 MeshData::bounds_min() const {
    if (vertices.empty()) return Vec3(0.f);
    // Starting from a vertex rather than zero keeps the origin out of the box of a mesh that lies
    // away from it.
    Vec3 lo = vertices[0].position;
    for (const auto& v : vertices) lo = glm::min(lo, v.position);
    return lo;
}

Vec3 MeshData::bounds_max() const {
    if (vertices.empty()) return Vec3(0.f);
    Vec3 hi = vertices[0].position;
    for (const auto& v : vertices) hi = glm::max(hi, v.position);
    return hi;
}

std::optional<MeshData> builtin_mesh(std::string_view name) {
    std::string n(name);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF.
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::optional<MeshData> m;
    if (n == "cube") m = cube();
    else if (n == "sphere") m = sphere();
    else if (n == "capsule") m = capsule();
    else if (n == "cylinder") m = cylinder();
    else if (n == "plane") m = plane();
    else if (n == "quad") m = quad();
    else if (n == "cone") m = cone();
    if (m) orient_triangles(*m);
    return m;
}

int orient_triangles(MeshData& mesh) {
    // The world is left-handed (+X right, +Y up, +Z forward): a triangle seen from outside winds
    // counter-clockwise on the screen when the right-handed cross product of its edges points
    // away from the viewer, that is against its normal.
    int dropped = 0;
    // Kept triangles are written back into the same list. out never passes t, so no index is
    // overwritten before it is read.
    std::size_t out = 0;
    const auto n = static_cast<std::uint32_t>(mesh.vertices.size());
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        std::uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
        if (a >= n || b >= n || c >= n) {
            ++dropped;
            continue;
        }
        const auto& va = mesh.vertices[a];
        const auto& vb = mesh.vertices[b];
        const auto& vc = mesh.vertices[c];
        const Vec3 face = glm::cross(vb.position - va.position, vc.position - va.position);
        // Summing the three normals gives the side the triangle faces even when they differ. A
        // triangle without area gives 0 and stays as it is, and a second run over the same mesh
        // turns nothing.
        if (glm::dot(face, va.normal + vb.normal + vc.normal) > 0.f) std::swap(b, c);
        mesh.indices[out++] = a;
        mesh.indices[out++] = b;
        mesh.indices[out++] = c;
    }
    // One or two leftover indices count as one dropped triangle. The size has to be read before
    // the resize: 8 indices with one bad triangle return 2 and leave 3 indices.
    dropped += static_cast<int>((mesh.indices.size() % 3 != 0) ? 1 : 0);
    mesh.indices.resize(out);
    return dropped;
}

}  // namespace vt::window
