/*
 * Turns a glTF file, or a binary glTF image in memory, into a ModelData the engine can use without
 * the parser's types. Both loading functions run tinygltf and hand its result to finish, which
 * reports a parse error or passes the model to convert. From there a single Reader decodes the
 * numeric data out of the buffers, and positions, normals, rotations and matrices are mirrored
 * along z on the way. The first failure ends the load: the error string is set and no model is
 * returned. The ModelData queries at the end walk the node links and indices that convert has
 * already checked.
 */
#include "engine/render/model_data.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/tiny_gltf.h"

namespace vt {
namespace {

namespace tg = tinygltf;

// The loader's one conversion between glTF's right-handed frame and the game's left-handed one.
Vec3 mirror(const Vec3& v) { return {v.x, v.y, -v.z}; }
// Mirroring z reverses the sense of turns about x and y but not about z, so x and y change sign. A
// quarter turn about y, (0, 0.707, 0, 0.707), carries +z to +x in the file; it becomes (0, -0.707,
// 0, 0.707), which carries -z to +x, the same motion seen in the mirror. The Quat constructor
// takes w first.
Quat mirror_rotation(double x, double y, double z, double w) {
    return glm::normalize(Quat(static_cast<float>(w), static_cast<float>(-x), static_cast<float>(-y), static_cast<float>(z)));
}
// Equals S * m * S with S = diag(1, 1, -1, 1), so mirrored matrices still multiply in the same
// order. Only elements with exactly one of row and column equal to 2 change sign; the one at
// [2][2] is negated twice and stays. In the last column this negates the z translation, in
// agreement with the vector version.
glm::mat4 mirror(const glm::mat4& m) {
    glm::mat4 out = m;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if ((r == 2) != (c == 2)) out[c][r] = -out[c][r];
    return out;
}

// Pictures stay encoded: whoever draws them decodes them.
bool keep_image_bytes(tg::Image* image, int, std::string*, std::string*, int, int, const unsigned char* bytes, int size,
                      void*) {
    // The picture is copied while tinygltf still holds the source bytes; convert later passes this
    // same vector on as the image's data.
    image->image.assign(bytes, bytes + size);
    image->as_is = true;
    return true;
}

// Makes the parser's error text, which can hold several lines, fit one message: "a\nb\n" becomes
// "a b". Newlines turn into spaces first, so the trimming loop also removes the trailing ones.
std::string one_line(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// Bounds-checked access to the model's accessors. It holds references to the model and to the
// caller's error string, so both must outlive it. A method that returns false has already written
// the reason into that string, so callers just pass the false on.
class Reader {
public:
    Reader(const tg::Model& m, std::string& error) : m_(m), error_(error) {}

    // Accessor `index` as `count` rows of `comps` floats (normalised integers brought to 0..1 or
    // -1..1, other integers as they are). False (with error set) when it does not fit its buffer.
    bool floats(int index, int want_comps, std::vector<float>& out, std::size_t& count) {
        const tg::Accessor* a = accessor(index);
        if (!a) return false;
        const int comps = tg::GetNumComponentsInType(static_cast<std::uint32_t>(a->type));
        // Three components are accepted where four are wanted so that RGB vertex colours can be
        // read as RGBA.
        if (comps != want_comps && !(want_comps == 4 && comps == 3)) return fail("accessor " + std::to_string(index) + " has the wrong number of components");
        const std::uint8_t* base = nullptr;
        std::size_t stride = 0;
        if (!locate(*a, comps, base, stride)) return false;
        count = a->count;
        // The fill value matters when a three-component accessor is read as four: the loop below
        // never writes the last float of a row, so it stays 1 and an RGB colour comes out opaque.
        out.assign(count * static_cast<std::size_t>(want_comps), 1.f);
        const int csize = tg::GetComponentSizeInBytes(static_cast<std::uint32_t>(a->componentType));
        for (std::size_t i = 0; i < count; ++i)
            for (int c = 0; c < comps; ++c)
                out[i * static_cast<std::size_t>(want_comps) + static_cast<std::size_t>(c)] =
                    component(base + i * stride + static_cast<std::size_t>(c * csize), a->componentType, a->normalized);
        return true;
    }

    // Indices have a path of their own because floats() would round large ones: a float cannot
    // hold 16777217 and would give 16777216. The values are not compared with the vertex count
    // here; read_primitive does that.
    bool indices(int index, std::vector<std::uint32_t>& out) {
        const tg::Accessor* a = accessor(index);
        if (!a) return false;
        if (a->type != TINYGLTF_TYPE_SCALAR) return fail("an index accessor is not scalar");
        const std::uint8_t* base = nullptr;
        std::size_t stride = 0;
        if (!locate(*a, 1, base, stride)) return false;
        out.resize(a->count);
        for (std::size_t i = 0; i < a->count; ++i) {
            const std::uint8_t* p = base + i * stride;
            switch (a->componentType) {
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: out[i] = *p; break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    std::uint16_t v;
                    // Copied byte by byte because nothing guarantees that p is aligned for the
                    // wider type; a cast pointer read would be undefined behaviour.
                    std::memcpy(&v, p, 2);
                    out[i] = v;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: std::memcpy(&out[i], p, 4); break;
                default: return fail("indices are not unsigned integers");
            }
        }
        return true;
    }

    // Always returns false, so a caller can report and leave in one statement. A later call
    // replaces the earlier message.
    bool fail(std::string why) {
        error_ = std::move(why);
        return false;
    }

private:
    // Returns nullptr after setting the error. Sparse accessors are refused because their
    // replacement values lie outside the plain rows that locate() finds, so reading only the rows
    // would give wrong data without notice.
    const tg::Accessor* accessor(int index) {
        if (index < 0 || static_cast<std::size_t>(index) >= m_.accessors.size()) {
            fail("accessor " + std::to_string(index) + " does not exist");
            return nullptr;
        }
        const tg::Accessor& a = m_.accessors[static_cast<std::size_t>(index)];
        if (a.sparse.isSparse) {
            fail("accessor " + std::to_string(index) + " is sparse, which is not read");
            return nullptr;
        }
        return &a;
    }

    // Finds the first byte of an accessor's data and the distance between its rows, following
    // accessor to buffer view to buffer and checking each index. `comps` is the number of
    // components in one row as stored in the file, not the number the caller wants.
    bool locate(const tg::Accessor& a, int comps, const std::uint8_t*& base, std::size_t& stride) {
        if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= m_.bufferViews.size())
            return fail("an accessor has no buffer view");
        const tg::BufferView& view = m_.bufferViews[static_cast<std::size_t>(a.bufferView)];
        if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= m_.buffers.size()) return fail("a buffer view has no buffer");
        const tg::Buffer& buffer = m_.buffers[static_cast<std::size_t>(view.buffer)];
        const int csize = tg::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
        if (csize <= 0) return fail("an accessor has an unknown component type");
        const std::size_t element = static_cast<std::size_t>(csize * comps);
        // A stride of 0 in the file means tightly packed rows. Interleaved vertices give a larger
        // one, for example 32 bytes between positions that take 12 each.
        stride = view.byteStride ? view.byteStride : element;
        // Bytes needed from the start of the view. The last row counts only its own element, since
        // a view may end without padding: 10 positions of 12 bytes at stride 32 need 32 * 9 + 12 =
        // 300 bytes, not 320. An empty accessor needs none, which also keeps count - 1 from
        // wrapping around.
        const std::size_t need = a.count == 0 ? 0 : a.byteOffset + stride * (a.count - 1) + element;
        if (view.byteOffset + view.byteLength > buffer.data.size() || need > view.byteLength)
            return fail("an accessor reaches past the end of its buffer");
        base = buffer.data.data() + view.byteOffset + a.byteOffset;
        return true;
    }

    // Normalised signed values are divided by the largest positive value and clamped, because the
    // range is lopsided: -128 / 127 would be about -1.008 and becomes -1.
    static float component(const std::uint8_t* p, int type, bool normalized) {
        switch (type) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                float v;
                std::memcpy(&v, p, 4);
                return v;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return normalized ? *p / 255.f : *p;
            case TINYGLTF_COMPONENT_TYPE_BYTE: {
                const auto v = static_cast<std::int8_t>(*p);
                return normalized ? std::max(v / 127.f, -1.f) : v;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                std::uint16_t v;
                std::memcpy(&v, p, 2);
                return normalized ? v / 65535.f : v;
            }
            case TINYGLTF_COMPONENT_TYPE_SHORT: {
                std::int16_t v;
                std::memcpy(&v, p, 2);
                return normalized ? std::max(v / 32767.f, -1.f) : v;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                std::uint32_t v;
                std::memcpy(&v, p, 4);
                return static_cast<float>(v);
            }
            default: return 0.f;
        }
    }

    const tg::Model& m_;
    std::string& error_;
};

// Gives each vertex the averaged direction of the triangles that share it. The operands of the
// cross product are in the order that suits mirrored positions: for a = (0,0,0), b = (1,0,0), c =
// (0,1,0) it gives (0,0,-1), just what mirroring the file's normal (0,0,1) gives. Every index must
// already be known to be in range, as vertices are looked up unchecked.
void make_normals(ModelPrimitive& p) {
    for (ModelVertex& v : p.vertices) v.normal = Vec3(0.f);
    for (std::size_t t = 0; t + 2 < p.indices.size(); t += 3) {
        ModelVertex& a = p.vertices[p.indices[t]];
        ModelVertex& b = p.vertices[p.indices[t + 1]];
        ModelVertex& c = p.vertices[p.indices[t + 2]];
        // In the game's frame a front face's cross product points away from its front (the
        // renderer's rule; see mesh_data.h).
        const Vec3 n = glm::cross(c.position - a.position, b.position - a.position);
        // n is added at full length, which is twice the triangle's area, so large triangles pull a
        // shared vertex's normal more than slivers do.
        a.normal += n;
        b.normal += n;
        c.normal += n;
    }
    // A vertex that no triangle uses, or whose triangles are degenerate or cancel out, has a sum
    // near zero that cannot be normalised; it gets straight up instead of NaN.
    for (ModelVertex& v : p.vertices) v.normal = glm::length(v.normal) > 1e-12f ? glm::normalize(v.normal) : Vec3(0.f, 1.f, 0.f);
}

// Fills one fresh primitive, attribute by attribute. Positions are required and their count n sets
// the size of everything else; each optional attribute is decoded into the same scratch vector f
// and must have exactly n rows. Returns false with the error set, in which case `out` may be half
// filled and the caller drops it.
bool read_primitive(Reader& in, const tg::Model& m, const tg::Primitive& src, const std::string& mesh_name,
                    ModelPrimitive& out) {
    // Gives the accessor index of an attribute, or -1 when the primitive does not have it.
    const auto attr = [&](const char* name) {
        auto it = src.attributes.find(name);
        return it == src.attributes.end() ? -1 : it->second;
    };
    const int pos = attr("POSITION");
    if (pos < 0) return in.fail("mesh '" + mesh_name + "' has a primitive without positions");
    std::vector<float> f;
    std::size_t n = 0;
    if (!in.floats(pos, 3, f, n)) return false;
    out.vertices.resize(n);
    for (std::size_t i = 0; i < n; ++i) out.vertices[i].position = mirror(Vec3(f[i * 3], f[i * 3 + 1], f[i * 3 + 2]));
    std::size_t k = 0;
    const auto same_count = [&](const char* what) {
        if (k == n) return true;
        return in.fail("mesh '" + mesh_name + "' has " + std::to_string(k) + " " + what + " for " + std::to_string(n) + " positions");
    };
    const int nrm = attr("NORMAL");
    if (nrm >= 0) {
        if (!in.floats(nrm, 3, f, k) || !same_count("normals")) return false;
        for (std::size_t i = 0; i < n; ++i) out.vertices[i].normal = mirror(Vec3(f[i * 3], f[i * 3 + 1], f[i * 3 + 2]));
    }
    if (const int uv = attr("TEXCOORD_0"); uv >= 0) {
        if (!in.floats(uv, 2, f, k) || !same_count("texture coordinates")) return false;
        // glTF's v runs down the picture; the game's textures have v = 0 at the bottom row.
        for (std::size_t i = 0; i < n; ++i) out.vertices[i].uv = Vec2(f[i * 2], 1.f - f[i * 2 + 1]);
    }
    if (const int col = attr("COLOR_0"); col >= 0) {
        if (!in.floats(col, 4, f, k) || !same_count("colours")) return false;
        for (std::size_t i = 0; i < n; ++i) out.vertices[i].color = Vec4(f[i * 4], f[i * 4 + 1], f[i * 4 + 2], f[i * 4 + 3]);
    }
    const int jnt = attr("JOINTS_0"), wgt = attr("WEIGHTS_0");
    // Skinning data is taken only when both attributes are present; one without the other is
    // ignored and both vectors stay empty. Joint numbers pass through floats without loss, since a
    // float holds every 16-bit integer exactly.
    if (jnt >= 0 && wgt >= 0) {
        if (!in.floats(jnt, 4, f, k) || !same_count("joint sets")) return false;
        out.joints.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            out.joints[i] = glm::u16vec4(static_cast<std::uint16_t>(f[i * 4]), static_cast<std::uint16_t>(f[i * 4 + 1]),
                                         static_cast<std::uint16_t>(f[i * 4 + 2]), static_cast<std::uint16_t>(f[i * 4 + 3]));
        if (!in.floats(wgt, 4, f, k) || !same_count("weight sets")) return false;
        out.weights.resize(n);
        for (std::size_t i = 0; i < n; ++i) out.weights[i] = Vec4(f[i * 4], f[i * 4 + 1], f[i * 4 + 2], f[i * 4 + 3]);
    }
    if (src.indices >= 0) {
        if (!in.indices(src.indices, out.indices)) return false;
    } else {
        // Without an index list the vertices are used in order, three to a triangle. Writing out
        // 0, 1, 2, ... lets later code deal with indexed primitives only.
        out.indices.resize(n);
        for (std::size_t i = 0; i < n; ++i) out.indices[i] = static_cast<std::uint32_t>(i);
    }
    if (out.indices.size() % 3 != 0) return in.fail("mesh '" + mesh_name + "' has a triangle list cut short");
    // Must come before make_normals, which uses the indices to reach into the vertex array without
    // checking them.
    for (std::uint32_t i : out.indices)
        if (i >= n) return in.fail("mesh '" + mesh_name + "' has an index past its vertices");
    // The winding stays as the file has it: the mirror and the game's left-handed projection
    // together keep every triangle counter-clockwise on the screen seen from its front.
    if (nrm < 0) make_normals(out);
    // A material index outside the list becomes -1 and is not an error, so whoever reads the
    // result has to expect -1.
    out.material = src.material >= 0 && static_cast<std::size_t>(src.material) < m.materials.size() ? src.material : -1;
    return true;
}

ModelMaterial read_material(const tg::Model& m, const tg::Material& src) {
    ModelMaterial out;
    out.name = src.name;
    const auto& pbr = src.pbrMetallicRoughness;
    if (pbr.baseColorFactor.size() == 4)
        out.base_color = Color(static_cast<float>(pbr.baseColorFactor[0]), static_cast<float>(pbr.baseColorFactor[1]),
                               static_cast<float>(pbr.baseColorFactor[2]), static_cast<float>(pbr.baseColorFactor[3]));
    // The file points from material to texture to image. The texture step is resolved here, so
    // base_color_texture is an index into ModelData::images; if either link is out of range the
    // field keeps its default.
    const int tex = pbr.baseColorTexture.index;
    if (tex >= 0 && static_cast<std::size_t>(tex) < m.textures.size()) {
        const int source = m.textures[static_cast<std::size_t>(tex)].source;
        if (source >= 0 && static_cast<std::size_t>(source) < m.images.size()) out.base_color_texture = source;
    }
    if (src.emissiveFactor.size() == 3) {
        out.emissive = Vec3(static_cast<float>(src.emissiveFactor[0]), static_cast<float>(src.emissiveFactor[1]),
                            static_cast<float>(src.emissiveFactor[2]));
        // The extension's strength scales the factor beyond 1: a factor of (1, 0.5, 0) with
        // strength 4 is stored as (4, 2, 0).
        if (auto it = src.extensions.find("KHR_materials_emissive_strength"); it != src.extensions.end() &&
                                                                              it->second.Has("emissiveStrength"))
            out.emissive *= static_cast<float>(it->second.Get("emissiveStrength").GetNumberAsDouble());
    }
    if (src.alphaMode == "MASK") out.alpha_mode = AlphaMode::mask;
    else if (src.alphaMode == "BLEND") out.alpha_mode = AlphaMode::blend;
    out.alpha_cutoff = static_cast<float>(src.alphaCutoff);
    out.double_sided = src.doubleSided;
    return out;
}

// A node carries either a full matrix or separate translation, rotation and scale. A matrix takes
// precedence and is split into the three parts, so that ModelNode::local() can rebuild it. Parts
// the file leaves out keep the defaults of ModelNode.
void read_transform(const tg::Node& src, ModelNode& out) {
    if (src.matrix.size() == 16) {
        glm::mat4 mat;
        for (int i = 0; i < 16; ++i) mat[i / 4][i % 4] = static_cast<float>(src.matrix[static_cast<std::size_t>(i)]);
        mat = mirror(mat);
        out.translation = Vec3(mat[3]);
        glm::mat3 r(mat);
        out.scale = Vec3(glm::length(r[0]), glm::length(r[1]), glm::length(r[2]));
        // Column lengths are never negative, so a reflection shows only in the determinant and is
        // put into the x scale. diag(2, 3, -4) has determinant -24 and gets scale (-2, 3, 4);
        // dividing the columns by it leaves diag(-1, 1, -1), a half turn about y. Without this the
        // remainder would still be a reflection, which no quaternion can express.
        if (glm::determinant(r) < 0.f) out.scale.x = -out.scale.x;
        for (int c = 0; c < 3; ++c)
            if (out.scale[c] != 0.f) r[c] /= out.scale[c];
        out.rotation = glm::normalize(glm::quat_cast(r));
        return;
    }
    if (src.translation.size() == 3)
        out.translation = mirror(Vec3(static_cast<float>(src.translation[0]), static_cast<float>(src.translation[1]),
                                      static_cast<float>(src.translation[2])));
    if (src.rotation.size() == 4) out.rotation = mirror_rotation(src.rotation[0], src.rotation[1], src.rotation[2], src.rotation[3]);
    // Scale takes no mirroring: factors along the axes are the same on both sides of the z mirror.
    if (src.scale.size() == 3)
        out.scale = Vec3(static_cast<float>(src.scale[0]), static_cast<float>(src.scale[1]), static_cast<float>(src.scale[2]));
}

// Reads the channels that move, turn or scale a node, then the named events. A channel with
// another target, or without a valid node, is skipped; a bad sampler or malformed keys fail the
// whole model.
bool read_animation(Reader& in, const tg::Model& m, const tg::Animation& src, ModelAnimation& out) {
    out.name = src.name;
    for (const tg::AnimationChannel& ch : src.channels) {
        AnimationChannel c;
        if (ch.target_path == "translation") c.path = AnimationPath::translation;
        else if (ch.target_path == "rotation") c.path = AnimationPath::rotation;
        else if (ch.target_path == "scale") c.path = AnimationPath::scale;
        else continue;  // morph weights are not played
        if (ch.target_node < 0 || static_cast<std::size_t>(ch.target_node) >= m.nodes.size()) continue;
        if (ch.sampler < 0 || static_cast<std::size_t>(ch.sampler) >= src.samplers.size())
            return in.fail("animation '" + src.name + "' names a sampler it does not have");
        const tg::AnimationSampler& s = src.samplers[static_cast<std::size_t>(ch.sampler)];
        c.node = ch.target_node;
        c.interpolation = s.interpolation == "STEP"          ? Interpolation::step
                          : s.interpolation == "CUBICSPLINE" ? Interpolation::cubic_spline
                                                             : Interpolation::linear;
        std::vector<float> f;
        std::size_t n = 0, k = 0;
        if (!in.floats(s.input, 1, f, n)) return false;
        c.times = f;
        const int comps = c.path == AnimationPath::rotation ? 4 : 3;
        if (!in.floats(s.output, comps, f, k)) return false;
        // A cubic spline stores three values per key: in-tangent, value and out-tangent. So 5 keys
        // need 15 values there, and 5 with the other two interpolations.
        const std::size_t per = c.interpolation == Interpolation::cubic_spline ? 3 : 1;
        if (k != n * per) return in.fail("animation '" + src.name + "' has keys and values that do not pair up");
        // Equal neighbouring times are accepted; only a step backwards is an error. The duration
        // below relies on this order, taking the last key as the latest.
        for (std::size_t t = 1; t < n; ++t)
            if (c.times[t] < c.times[t - 1]) return in.fail("animation '" + src.name + "' has key times out of order");
        c.values.resize(k);
        for (std::size_t i = 0; i < k; ++i) {
            const float* v = &f[i * static_cast<std::size_t>(comps)];
            if (c.path == AnimationPath::rotation) {
                // The same sign changes as in mirror_rotation, but without normalising, because
                // the tangents of a cubic spline pass through here too and their length carries
                // meaning. Stored as x, y, z, w, while the Quat constructor takes w first.
                const Quat q = Quat(v[3], -v[0], -v[1], v[2]);
                c.values[i] = Vec4(q.x, q.y, q.z, q.w);
            } else if (c.path == AnimationPath::translation) {
                c.values[i] = Vec4(v[0], v[1], -v[2], 0.f);
            } else {
                c.values[i] = Vec4(v[0], v[1], v[2], 0.f);
            }
        }
        // The clip lasts as long as its longest channel. Events do not extend it.
        if (!c.times.empty()) out.duration = std::max(out.duration, c.times.back());
        out.channels.push_back(std::move(c));
    }
    // Events come from the animation's extras, as an object that maps each event name to its time
    // in seconds.
    if (src.extras.IsObject() && src.extras.Has("events")) {
        const tg::Value& events = src.extras.Get("events");
        if (!events.IsObject()) return in.fail("animation '" + src.name + "' has events that are not an object");
        for (const std::string& key : events.Keys()) {
            // Negative times are refused, which leaves -1 free as event_time's answer for an
            // unknown event.
            const tg::Value& v = events.Get(key);
            if (!v.IsNumber() || !std::isfinite(v.GetNumberAsDouble()) || v.GetNumberAsDouble() < 0)
                return in.fail("animation '" + src.name + "' has an event '" + key + "' without a time in seconds");
            out.events.push_back({key, static_cast<float>(v.GetNumberAsDouble())});
        }
        // Sorted by time and, for equal times, by name, so the order does not depend on how the
        // file lists them: hit at 0.4, end at 0.4 and start at 0 become start, end, hit.
        std::sort(out.events.begin(), out.events.end(), [](const ModelClipEvent& a, const ModelClipEvent& b) {
            return a.time < b.time || (a.time == b.time && a.name < b.name);
        });
    }
    return true;
}

// Builds the whole ModelData, or returns nothing with the error set. Images, materials, meshes,
// nodes, skins and animations keep the order of the file, so indices between them carry over
// unchanged.
std::optional<ModelData> convert(const tg::Model& m, std::string& error) {
    ModelData out;
    Reader in(m, error);
    out.images.reserve(m.images.size());
    for (const tg::Image& img : m.images) out.images.push_back({img.name, img.mimeType, img.image});
    out.materials.reserve(m.materials.size());
    for (const tg::Material& mat : m.materials) out.materials.push_back(read_material(m, mat));
    out.meshes.resize(m.meshes.size());
    for (std::size_t i = 0; i < m.meshes.size(); ++i) {
        const tg::Mesh& src = m.meshes[i];
        out.meshes[i].name = src.name;
        for (const tg::Primitive& p : src.primitives) {
            // A mode of -1 means none was set, for which glTF prescribes triangles. Strips and
            // fans are skipped as well, without an error, so a mesh can end up with no primitives.
            if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) continue;  // points and lines are not drawn
            ModelPrimitive prim;
            if (!read_primitive(in, m, p, src.name, prim)) return std::nullopt;
            out.meshes[i].primitives.push_back(std::move(prim));
        }
    }
    const int node_count = static_cast<int>(m.nodes.size());
    // All nodes are created before the loop because a node writes its index into its children,
    // which may come later in the list; it also keeps the reference n valid throughout.
    out.nodes.resize(m.nodes.size());
    for (int i = 0; i < node_count; ++i) {
        const tg::Node& src = m.nodes[static_cast<std::size_t>(i)];
        ModelNode& n = out.nodes[static_cast<std::size_t>(i)];
        n.name = src.name;
        read_transform(src, n);
        n.mesh = src.mesh >= 0 && static_cast<std::size_t>(src.mesh) < m.meshes.size() ? src.mesh : -1;
        n.skin = src.skin >= 0 && static_cast<std::size_t>(src.skin) < m.skins.size() ? src.skin : -1;
        for (int c : src.children) {
            if (c < 0 || c >= node_count || c == i) {
                error = "node '" + src.name + "' has a child that does not exist";
                return std::nullopt;
            }
            // A child listed twice by the same node ends here too, as its parent is already set
            // the second time.
            if (out.nodes[static_cast<std::size_t>(c)].parent >= 0) {
                error = "node " + std::to_string(c) + " has two parents";
                return std::nullopt;
            }
            out.nodes[static_cast<std::size_t>(c)].parent = i;
            n.children.push_back(c);
        }
    }
    // Each node has at most one parent by now, so climbing from any node takes fewer steps than
    // there are nodes unless the links form a ring. With two nodes that are each other's child,
    // the third step exceeds 2 and the load fails. node_to_model and subtree rely on this check,
    // as they would never finish on a ring.
    for (int i = 0; i < node_count; ++i) {
        int steps = 0;
        for (int p = out.nodes[static_cast<std::size_t>(i)].parent; p >= 0; p = out.nodes[static_cast<std::size_t>(p)].parent)
            if (++steps > node_count) {
                error = "the node hierarchy loops";
                return std::nullopt;
            }
    }
    // Uses the file's default scene, or the first when none is named. If that scene does not
    // exist, every node without a parent becomes a root. A node that a scene lists although it has
    // a parent is left out, since it is already reached through that parent.
    const int scene = m.defaultScene >= 0 ? m.defaultScene : 0;
    if (static_cast<std::size_t>(scene) < m.scenes.size()) {
        for (int r : m.scenes[static_cast<std::size_t>(scene)].nodes)
            if (r >= 0 && r < node_count && out.nodes[static_cast<std::size_t>(r)].parent < 0) out.roots.push_back(r);
    } else {
        for (int i = 0; i < node_count; ++i)
            if (out.nodes[static_cast<std::size_t>(i)].parent < 0) out.roots.push_back(i);
    }
    for (const tg::Skin& s : m.skins) {
        ModelSkin skin;
        skin.name = s.name;
        skin.skeleton = s.skeleton >= 0 && s.skeleton < node_count ? s.skeleton : -1;
        for (int j : s.joints) {
            if (j < 0 || j >= node_count) {
                error = "skin '" + s.name + "' names a joint that does not exist";
                return std::nullopt;
            }
            skin.joints.push_back(j);
        }
        // Joints start with the identity, which is what glTF prescribes for a skin without inverse
        // bind matrices.
        skin.inverse_bind.assign(skin.joints.size(), glm::mat4(1.f));
        if (s.inverseBindMatrices >= 0) {
            std::vector<float> f;
            std::size_t n = 0;
            if (!in.floats(s.inverseBindMatrices, 16, f, n)) return std::nullopt;
            // Surplus matrices are tolerated and ignored; too few would make the copy below read
            // past the end of f.
            if (n < skin.joints.size()) {
                error = "skin '" + s.name + "' has fewer inverse bind matrices than joints";
                return std::nullopt;
            }
            for (std::size_t j = 0; j < skin.joints.size(); ++j) {
                glm::mat4 mat;
                // glTF and glm both store matrices column by column, so the 16 floats can be
                // copied as they are.
                std::memcpy(&mat[0][0], &f[j * 16], sizeof(float) * 16);
                skin.inverse_bind[j] = mirror(mat);
            }
        }
        out.skins.push_back(std::move(skin));
    }
    for (const tg::Animation& a : m.animations) {
        ModelAnimation anim;
        if (!read_animation(in, m, a, anim)) return std::nullopt;
        out.animations.push_back(std::move(anim));
    }
    return out;
}

// The shared last step of both loading functions. Parser warnings do not reach it; only a failed
// parse uses err, with a general message when the parser gave none.
std::optional<ModelData> finish(bool ok, const tg::Model& model, std::string& err, std::string& error) {
    if (!ok) {
        error = err.empty() ? std::string("not a glTF file") : one_line(err);
        return std::nullopt;
    }
    return convert(model, error);
}

}  // namespace

// Applies scale first, then rotation, then translation, the order glTF defines for a node.
glm::mat4 ModelNode::local() const {
    return glm::translate(glm::mat4(1.f), translation) * glm::mat4_cast(rotation) * glm::scale(glm::mat4(1.f), scale);
}

// Returns -1 for an unknown name, which no stored time can equal.
float ModelAnimation::event_time(std::string_view event) const {
    for (const ModelClipEvent& e : events)
        if (e.name == event) return e.time;
    return -1.f;
}

// Returns the lowest index when several nodes share the name, and -1 when none has it.
int ModelData::find_node(std::string_view name) const {
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == name) return static_cast<int>(i);
    return -1;
}

// Climbs from the node to its root, putting each parent's matrix on the left. A node at x = 1
// below a parent at x = 10 with scale 2 lands at 10 + 2 * 1 = 12. An index out of range gives the
// identity.
glm::mat4 ModelData::node_to_model(int node) const {
    glm::mat4 m(1.f);
    for (int n = node; n >= 0 && static_cast<std::size_t>(n) < nodes.size(); n = nodes[static_cast<std::size_t>(n)].parent)
        m = nodes[static_cast<std::size_t>(n)].local() * m;
    return m;
}

// Lists the node and all its descendants level by level, parents before their children. The result
// doubles as the work queue: it grows while it is walked, so it is read by index, as iterators
// would not survive the growth.
std::vector<int> ModelData::subtree(int node) const {
    std::vector<int> out;
    if (node < 0 || static_cast<std::size_t>(node) >= nodes.size()) return out;
    out.push_back(node);
    for (std::size_t i = 0; i < out.size(); ++i)
        for (int c : nodes[static_cast<std::size_t>(out[i])].children) out.push_back(c);
    return out;
}

// Counts what the nodes show, not what is stored: a mesh of 12 triangles used by three nodes adds
// 36, and one that no node uses adds nothing.
int ModelData::triangle_count() const {
    std::size_t n = 0;
    for (const ModelNode& node : nodes)
        if (node.mesh >= 0)
            for (const ModelPrimitive& p : meshes[static_cast<std::size_t>(node.mesh)].primitives) n += p.indices.size() / 3;
    return static_cast<int>(n);
}

// Returns nothing and sets the error on failure. The file check uses the error_code form so that
// an unreadable path does not throw; a folder is also reported as no such file.
std::optional<ModelData> load_model(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "no such file";
        return std::nullopt;
    }
    tg::TinyGLTF loader;
    // Must be set before loading, otherwise tinygltf would use its own image handling instead of
    // keeping the encoded bytes.
    loader.SetImageLoader(&keep_image_bytes, nullptr);
    tg::Model model;
    std::string err, warn;
    // The extension alone chooses the parser: exactly ".glb" is read as binary, anything else as
    // JSON text.
    const bool binary = file.extension() == ".glb";
    const bool ok = binary ? loader.LoadBinaryFromFile(&model, &err, &warn, file.string())
                           : loader.LoadASCIIFromFile(&model, &err, &warn, file.string());
    return finish(ok, model, err, error);
}

// Accepts only the binary form. The bytes are needed only during the call, since the returned
// model owns copies of all it keeps.
std::optional<ModelData> parse_model(std::span<const std::uint8_t> glb, std::string& error) {
    tg::TinyGLTF loader;
    loader.SetImageLoader(&keep_image_bytes, nullptr);
    tg::Model model;
    std::string err, warn;
    const bool ok = loader.LoadBinaryFromMemory(&model, &err, &warn, glb.data(), static_cast<unsigned>(glb.size()));
    return finish(ok, model, err, error);
}

}  // namespace vt
