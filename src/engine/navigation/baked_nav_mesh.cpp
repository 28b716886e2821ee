/*
 * Saves a navigation mesh to a file and loads it back, refusing a file that fails its tests.
 * Writing lays the mesh's tiles out as a body, puts a head with the body's checksum in front and
 * renames the finished file into place. Reading goes in stages that rely on each other: slurp
 * bounds the size and loads the bytes, open_sound tests head and checksum, the stored hash is
 * compared with the caller's, and only then is the body parsed and given to NavMesh::from_tiles.
 * Writer and reader must keep the same order of fields; a change to it needs a new kFormat, or
 * older files would be misread.
 */
#include "engine/navigation/baked_nav_mesh.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include <fmt/format.h>

namespace vt {

namespace {

constexpr char kMagic[8] = {'V', 'T', 'N', 'A', 'V', 'M', 'S', 'H'};
constexpr std::uint32_t kFormat = 1;
// 8 + 4 + 2 × 8 = 28 bytes, summed field by field because a struct could carry padding between the
// u32 and the u64s. The body starts at this offset.
constexpr std::size_t kHead = sizeof kMagic + sizeof(std::uint32_t) + 2 * sizeof(std::uint64_t);
// Far above any map's mesh; a larger file is not read.
constexpr std::uintmax_t kMaxBytes = 256u << 20;

// The multiplication wraps modulo 2^64, and the order of the bytes counts. An empty range gives
// the starting value.
std::uint64_t checksum(const unsigned char* p, std::size_t n) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
    return h;
}

// Appends the value's raw bytes, so T must be trivially copyable, and its width here is its width
// in the file. That is why callers cast ints and sizes to fixed-width types first. The array
// kMagic goes in whole, as 8 bytes without a terminator.
template <class T>
void put(std::vector<unsigned char>& out, const T& v) {
    const std::size_t at = out.size();
    out.resize(at + sizeof v);
    std::memcpy(out.data() + at, &v, sizeof v);
}

// Walks over bytes it does not own, so the buffer must outlive it unchanged. A read that asks for
// more than is left returns false and moves nothing.
class Reader {
public:
    Reader(const unsigned char* p, std::size_t n) : p_(p), end_(p + n) {}
    template <class T>
    bool get(T& v) {
        if (static_cast<std::size_t>(end_ - p_) < sizeof v) return false;
        std::memcpy(&v, p_, sizeof v);
        p_ += sizeof v;
        return true;
    }
    bool bytes(std::vector<unsigned char>& out, std::size_t n) {
        // Compares lengths instead of testing p_ + n against the end: n comes from the file, and
        // forming a pointer beyond the buffer is already undefined.
        if (static_cast<std::size_t>(end_ - p_) < n) return false;
        out.assign(p_, p_ + n);
        p_ += n;
        return true;
    }
    bool done() const { return p_ == end_; }
    std::size_t left() const { return static_cast<std::size_t>(end_ - p_); }

private:
    const unsigned char* p_;
    const unsigned char* end_;
};

// The file's bytes when it is a regular file of a sane size.
bool slurp(const std::filesystem::path& file, std::vector<unsigned char>& out, bool& missing, std::string& why) {
    std::error_code ec;
    missing = false;
    const auto status = std::filesystem::status(file, ec);
    // A status query that fails for another reason counts as missing too. The reason text stays
    // untouched on this path, so a caller that wants one sets its own.
    if (ec || !std::filesystem::exists(status)) {
        missing = true;
        return false;
    }
    if (!std::filesystem::is_regular_file(status)) {
        why = "not a regular file";
        return false;
    }
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxBytes) {
        why = ec ? ec.message() : fmt::format("{} bytes, more than a mesh takes", size);
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = "it cannot be opened";
        return false;
    }
    out.resize(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
    // The file can shrink after its size was taken; the rest of the buffer would then be zeros,
    // not file content.
    if (in.gcount() != static_cast<std::streamsize>(out.size())) {
        why = "it could not be read whole";
        return false;
    }
    return true;
}

// Checks the head and the checksum, and gives the hash the mesh was built from.
bool open_sound(const std::vector<unsigned char>& bytes, std::uint64_t& hash, std::string& why) {
    if (bytes.size() < kHead || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        why = "not a baked navigation mesh";
        return false;
    }
    Reader r(bytes.data() + sizeof kMagic, bytes.size() - sizeof kMagic);
    std::uint32_t format = 0;
    // The three reads below cannot fail, as the size test leaves at least 20 bytes after the
    // magic. The hash lands in the caller's variable before the checksum is compared, so it counts
    // only when this returns true.
    std::uint64_t sum = 0;
    (void)r.get(format);
    (void)r.get(hash);
    (void)r.get(sum);
    if (format != kFormat) {
        why = fmt::format("format {}, this build reads {}", format, kFormat);
        return false;
    }
    if (checksum(bytes.data() + kHead, bytes.size() - kHead) != sum) {
        why = "its checksum does not match: cut short or altered";
        return false;
    }
    return true;
}

}  // namespace

// The hash is padded with zeros to 16 digits, so 0x1f gives map2.000000000000001f.nav.
// baked_nav_files relies on that fixed width.
std::filesystem::path baked_nav_path(const std::filesystem::path& scene_file, std::uint64_t hash) {
    return scene_file.parent_path() / fmt::format("{}.{:016x}.nav", scene_file.stem().string(), hash);
}

std::vector<std::filesystem::path> baked_nav_files(const std::filesystem::path& scene_file) {
    std::vector<std::filesystem::path> out;
    const std::string prefix = scene_file.stem().string() + ".";
    std::error_code ec;
    const std::filesystem::path dir = scene_file.parent_path().empty() ? "." : scene_file.parent_path();
    // With the error code passed in, a directory that cannot be opened gives an empty list instead
    // of an exception.
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        // For map2.json the prefix is "map2.", so a name must have 5 + 16 + 4 = 25 characters. The
        // length test comes first and keeps the substr below in range.
        if (name.size() != prefix.size() + 16 + 4 || !name.starts_with(prefix) || !name.ends_with(".nav")) continue;
        const std::string_view digits = std::string_view(name).substr(prefix.size(), 16);
        if (digits.find_first_not_of("0123456789abcdef") != std::string_view::npos) continue;
        out.push_back(e.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool write_baked_nav_mesh(const std::filesystem::path& file, const NavMesh& mesh, std::uint64_t hash, std::string& error) {
    const NavMeshTiles t = mesh.tiles();
    // Built before the head, because the head carries the body's checksum.
    std::vector<unsigned char> body;
    for (float v : t.origin) put(body, v);
    put(body, t.tile_width);
    put(body, t.tile_height);
    put(body, static_cast<std::int32_t>(t.max_tiles));
    put(body, static_cast<std::int32_t>(t.max_polys));
    put(body, static_cast<std::uint32_t>(t.tiles.size()));
    for (const auto& tile : t.tiles) {
        put(body, static_cast<std::uint32_t>(tile.size()));
        body.insert(body.end(), tile.begin(), tile.end());
    }
    std::vector<unsigned char> out;
    put(out, kMagic);
    put(out, kFormat);
    put(out, hash);
    put(out, checksum(body.data(), body.size()));
    out.insert(out.end(), body.begin(), body.end());

    // Written beside and moved into place, so that a reader never meets half a file.
    std::filesystem::path part = file;
    part += ".part";
    {
        std::ofstream o(part, std::ios::binary | std::ios::trunc);
        o.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
        // Also catches a file that could not be opened, since the stream then stays in its failed
        // state through the write. The enclosing block closes the stream before the rename.
        if (!o.flush()) {
            error = fmt::format("{} could not be written", part.string());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(part, file, ec);
    if (ec) {
        error = fmt::format("{} could not be put in place: {}", file.string(), ec.message());
        // Overwrites ec, so the message above has to be made first.
        std::filesystem::remove(part, ec);
        return false;
    }
    return true;
}

bool baked_nav_hash(const std::filesystem::path& file, std::uint64_t& hash, std::string& why) {
    std::vector<unsigned char> bytes;
    bool missing = false;
    if (!slurp(file, bytes, missing, why)) {
        if (missing) why = "there is none";
        return false;
    }
    return open_sound(bytes, hash, why);
}

BakedNavRead read_baked_nav_mesh(const std::filesystem::path& file, std::uint64_t hash, std::unique_ptr<NavMesh>& out,
                                 std::string& why) {
    out.reset();
    std::vector<unsigned char> bytes;
    bool missing = false;
    if (!slurp(file, bytes, missing, why)) return missing ? BakedNavRead::missing : BakedNavRead::refused;
    std::uint64_t stored = 0;
    if (!open_sound(bytes, stored, why)) return BakedNavRead::refused;
    // Tested only once the file is known to be sound, so damage is reported as refused and not as
    // stale. No reason text is set for a stale file.
    if (stored != hash) return BakedNavRead::stale;

    Reader r(bytes.data() + kHead, bytes.size() - kHead);
    NavMeshTiles t;
    std::int32_t max_tiles = 0, max_polys = 0;
    std::uint32_t count = 0;
    bool ok = r.get(t.origin[0]) && r.get(t.origin[1]) && r.get(t.origin[2]) && r.get(t.tile_width) &&
              r.get(t.tile_height) && r.get(max_tiles) && r.get(max_polys) && r.get(count);
    // Each tile takes at least its size field: a count beyond that is a lie.
    ok = ok && count <= r.left() / sizeof(std::uint32_t);
    // With 40 bytes left, the test above lets through at most 10 tiles, so the count is bounded by
    // the file's size before anything is allocated for it.
    if (ok) t.tiles.resize(count);
    for (std::uint32_t i = 0; ok && i < count; ++i) {
        std::uint32_t size = 0;
        ok = r.get(size) && r.bytes(t.tiles[i], size);
    }
    // Bytes left over after the last tile are refused as well.
    if (!ok || !r.done()) {
        why = "its layout does not add up";
        return BakedNavRead::refused;
    }
    t.max_tiles = max_tiles;
    t.max_polys = max_polys;
    // Sizes that add up say nothing of the tiles' contents; from_tiles tests those and gives null
    // with its reason.
    out = NavMesh::from_tiles(t, why);
    return out ? BakedNavRead::loaded : BakedNavRead::refused;
}

}  // namespace vt
