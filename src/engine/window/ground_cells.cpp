/*
 * Splits the triangles of a built-in mesh along a square grid on world x and z, and keeps the
 * uploaded cells per renderer. cells() first looks for a kept piece; for a renderer it has none
 * for, it runs cut(), uploads each resulting cell and gives it a bounding sphere. end_frame()
 * belongs after the frame's cells() calls, because it releases the pieces whose used flag stayed
 * unset and clears the flag on the rest. The pointer from cells() leads into pieces_, so use it
 * before another call adds or removes a piece.
 */
#include "engine/window/ground_cells.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/render/renderer.h"
#include "engine/window/mesh_data.h"

namespace vt::window {
namespace {

ModelVertex between(const ModelVertex& a, const ModelVertex& b, float t) {
    return {glm::mix(a.position, b.position, t), glm::mix(a.normal, b.normal, t), glm::mix(a.uv, b.uv, t),
            glm::mix(a.color, b.color, t)};
}

// Keeps the part of a convex polygon where the world axis `axis` is >= `at` (`keep_above`) or <=.
void clip(std::vector<ModelVertex>& poly, std::vector<ModelVertex>& scratch, int axis, float at, bool keep_above) {
    // Walks the edges a to b, keeping a when it is inside and adding the crossing point when the
    // two ends lie on different sides.
    scratch.clear();
    const auto inside = [&](const ModelVertex& v) { return keep_above ? v.position[axis] >= at : v.position[axis] <= at; };
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const ModelVertex& a = poly[i];
        const ModelVertex& b = poly[(i + 1) % poly.size()];
        const bool ia = inside(a), ib = inside(b);
        if (ia) scratch.push_back(a);
        if (ia != ib) {
            // The ends differ along the axis here, so the divisor is not zero. An edge from x = 15
            // to x = 25 cut at 20 gives t = 0.5.
            const float t = (at - a.position[axis]) / (b.position[axis] - a.position[axis]);
            scratch.push_back(between(a, b, t));
        }
    }
    poly.swap(scratch);
}

}  // namespace

GroundCells::GroundCells(MeshCache& meshes) : meshes_(meshes) { pieces_.reserve(16); }

// The mesh cache must outlive this object, since the cells' meshes are handed back to it here.
GroundCells::~GroundCells() {
    for (Piece& p : pieces_) release(p);
}

void GroundCells::release(Piece& p) {
    for (GroundCell& c : p.cells) meshes_.release_mesh(c.mesh);
    p.cells.clear();
}

std::vector<std::pair<std::vector<ModelVertex>, std::vector<std::uint32_t>>> GroundCells::cut(
    const std::string& mesh, const glm::mat4& to_world, float cell) {
    std::vector<std::pair<std::vector<ModelVertex>, std::vector<std::uint32_t>>> out;
    const std::optional<MeshData> data = builtin_mesh(mesh);
    if (!data || cell <= 0.f) return out;
    // The inverse transpose keeps normals perpendicular to their surface under uneven scaling.
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(to_world)));
    std::vector<ModelVertex> world(data->vertices.size());
    for (std::size_t i = 0; i < world.size(); ++i) {
        const MeshVertex& v = data->vertices[i];
        const Vec3 n = normal * v.normal;
        world[i] = {Vec3(to_world * Vec4(v.position, 1.f)), glm::length(n) > 1e-8f ? glm::normalize(n) : v.normal, v.uv,
                    Vec4(1.f)};
    }
    std::map<std::pair<int, int>, std::size_t> index;  // cell (x, z) -> place in `out`
    std::vector<ModelVertex> poly, scratch;
    for (std::size_t t = 0; t + 2 < data->indices.size(); t += 3) {
        const std::uint32_t i0 = data->indices[t], i1 = data->indices[t + 1], i2 = data->indices[t + 2];
        if (i0 >= world.size() || i1 >= world.size() || i2 >= world.size()) continue;
        const ModelVertex tri[3] = {world[i0], world[i1], world[i2]};
        Vec3 lo = tri[0].position, hi = tri[0].position;
        for (const ModelVertex& v : tri) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        // Floor, not truncation, keeps negative ground apart: with 20 m cells x = -5 falls in cell
        // -1, not in cell 0.
        const int x0 = static_cast<int>(std::floor(lo.x / cell)), x1 = static_cast<int>(std::floor(hi.x / cell));
        const int z0 = static_cast<int>(std::floor(lo.z / cell)), z1 = static_cast<int>(std::floor(hi.z / cell));
        for (int x = x0; x <= x1; ++x)
            for (int z = z0; z <= z1; ++z) {
                poly.assign(std::begin(tri), std::end(tri));
                // A triangle within one column or row already lies between those two edges and
                // needs no clipping there.
                if (x1 > x0) {
                    clip(poly, scratch, 0, static_cast<float>(x) * cell, true);
                    clip(poly, scratch, 0, static_cast<float>(x + 1) * cell, false);
                }
                if (z1 > z0) {
                    clip(poly, scratch, 2, static_cast<float>(z) * cell, true);
                    clip(poly, scratch, 2, static_cast<float>(z + 1) * cell, false);
                }
                // The triangle's bounding box can cover cells that the triangle itself misses;
                // clipping leaves too few corners there.
                if (poly.size() < 3) continue;
                // out.size() is taken before the new entry is added, so a fresh cell's index names
                // the slot made on the next line.
                auto [it, fresh] = index.try_emplace({x, z}, out.size());
                if (fresh) out.emplace_back();
                auto& [vertices, indices] = out[it->second];
                const auto base = static_cast<std::uint32_t>(vertices.size());
                vertices.insert(vertices.end(), poly.begin(), poly.end());
                // A fan from the first corner: five corners give the triangles 0-1-2, 0-2-3 and
                // 0-3-4.
                for (std::uint32_t k = 1; k + 1 < poly.size(); ++k) indices.insert(indices.end(), {base, base + k, base + k + 1});
            }
    }
    return out;
}

const std::vector<GroundCell>* GroundCells::cells(const Renderer& renderer, const glm::mat4& to_world) {
    auto it = std::find_if(pieces_.begin(), pieces_.end(), [&](const Piece& p) { return p.renderer == &renderer; });
    if (it != pieces_.end()) {
        it->used = true;
        if (it->whole) return nullptr;
        if (it->mesh == renderer.mesh && it->to_world == to_world) return &it->cells;
        // The piece stays in the list without cells, so later frames find it and do not cut again.
        release(*it);  // it moved (or now draws another mesh): drawn whole from now on
        it->whole = true;
        return nullptr;
    }
    Piece p;
    p.renderer = &renderer;
    p.mesh = renderer.mesh;
    p.to_world = to_world;
    p.used = true;
    // A negative determinant means mirroring, which would turn the triangles' winding round; zero
    // means a flattened placement, which cut() could not invert.
    p.whole = glm::determinant(glm::mat3(to_world)) <= 0.f;
    if (!p.whole)
        for (auto& [vertices, indices] : cut(renderer.mesh, to_world, kCellSize)) {
            GroundCell c;
            // cut() makes a cell only for a polygon of three or more corners, so front() exists.
            Vec3 lo = vertices.front().position, hi = lo;
            for (const ModelVertex& v : vertices) {
                lo = glm::min(lo, v.position);
                hi = glm::max(hi, v.position);
            }
            c.centre = (lo + hi) * 0.5f;
            c.radius = glm::length(hi - lo) * 0.5f;
            c.mesh = meshes_.upload_mesh(vertices, indices);
            p.cells.push_back(c);
        }
    p.whole = p.whole || p.cells.empty();
    pieces_.push_back(std::move(p));
    return pieces_.back().whole ? nullptr : &pieces_.back().cells;
}

void GroundCells::end_frame() {
    for (std::size_t i = 0; i < pieces_.size();) {
        if (!pieces_[i].used) {
            release(pieces_[i]);
            // The last piece fills the gap, and i stays put so that the moved piece is checked
            // too.
            pieces_[i] = std::move(pieces_.back());
            pieces_.pop_back();
            continue;
        }
        pieces_[i].used = false;
        ++i;
    }
}

}  // namespace vt::window
