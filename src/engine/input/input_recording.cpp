/*
 * Turns a session's per-frame input into a compact, checksummed byte file and back. The writer
 * codes a frame as its differences from the previous snapshot, which it keeps, and wraps the coded
 * frames in header, preamble and checksum when the file is asked for. The reader checks the
 * container from the outside in, decodes every frame once as a trial while collecting the name
 * table, then replays the frames one by one onto its current snapshot. Writer and reader rebuild
 * the same running state, so the order of fields and the rules for what carries over from frame to
 * frame must change on both sides together.
 */
#include "engine/input/input_recording.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include <fmt/format.h>

namespace vt {
namespace {

constexpr char kMagic[8] = {'V', 'T', 'I', 'N', 'P', 'U', 'T', '\n'};
// 18 bytes, so the body starts at offset 18 and the checksum at 18 plus the body size.
constexpr std::size_t kPreamble = sizeof kMagic + 2 + 8;  // magic, format, body size
constexpr std::size_t kChecksum = 4;

// Which parts of a frame follow its flag byte.
enum FrameFlag : std::uint8_t {
    // The bit values are part of the file. The parts follow the flag byte in ascending bit order,
    // without tags or lengths, and all eight bits are taken, so a further part cannot be added
    // without changing the format.
    kKeys = 1,
    kPointer = 2,
    kPointerDelta = 4,
    kScroll = 8,
    kTouches = 16,
    kNamed = 32,
    kDt = 64,
    kEvents = 128,
};

// The kinds use the low values, 0 to 3, which leaves the top bit free for this mark.
constexpr std::uint8_t kInPoll = 0x80;  // on an event's kind byte

// An entry is the remainder of one byte value after eight single-bit steps of the reflected CRC,
// so that crc32 can advance a whole byte with one lookup. The table is built at compile time.
constexpr std::array<std::uint32_t, 256> make_crc_table() {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[i] = c;
    }
    return t;
}
constexpr auto kCrcTable = make_crc_table();

// --- writing -----------------------------------------------------------------------------------

void put_u8(std::vector<std::uint8_t>& out, std::uint8_t v) { out.push_back(v); }

// Lowest byte first by shifting, so the result does not depend on the machine's byte order: 0x1234
// as 16 bits gives 34 12. The width comes from the argument's type, so changing the type of a
// written field changes the file format.
template <class T>
void put_le(std::vector<std::uint8_t>& out, T v) {
    for (std::size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(v) >> (8 * i)));
}

// Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes AC 02, and
// values below 128 take one byte.
void put_var(std::vector<std::uint8_t>& out, std::uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(v));
}

// Folds the sign into the lowest bit so that small negative numbers stay short: 0, -1, 1, -2
// become 0, 1, 2, 3. Without it -1 would take ten bytes.
void put_signed(std::vector<std::uint8_t>& out, std::int64_t v) {
    put_var(out, (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
}

void put_f32(std::vector<std::uint8_t>& out, float v) { put_le(out, std::bit_cast<std::uint32_t>(v)); }
void put_f64(std::vector<std::uint8_t>& out, double v) { put_le(out, std::bit_cast<std::uint64_t>(v)); }

void put_string(std::vector<std::uint8_t>& out, std::string_view s) {
    put_var(out, s.size());
    out.insert(out.end(), s.begin(), s.end());
}

// Compares bits, not values: 0.0 and -0.0 count as a change, so a replayed float is the exact one
// recorded.
bool same_bits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }
bool same_bits(Vec2 a, Vec2 b) { return same_bits(a.x, b.x) && same_bits(a.y, b.y); }

bool same_touch(const Touch& a, const Touch& b) {
    return a.id == b.id && a.phase == b.phase && same_bits(a.position, b.position) && same_bits(a.delta, b.delta);
}

}  // namespace

// The complement on entry undoes the one on exit, which is what lets a call continue from an
// earlier result: the CRC of A passed in with B gives the CRC of A followed by B. With a size of
// zero the given value comes back unchanged.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc) {
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) crc = kCrcTable[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

// The first match wins if a name occurs twice. The pointer leads into the context list and holds
// only until that list changes.
const std::string* RecordingHeader::find(std::string_view name) const {
    for (const auto& [k, v] : context)
        if (k == name) return &v;
    return nullptr;
}

RecordingWriter::RecordingWriter(double dt) : header_dt_(dt) {
    frames_data_.reserve(64 * 1024);
    for (auto* list : {&prev_buttons_, &prev_axes_, &cur_buttons_, &cur_axes_}) list->reserve(16);
    names_.reserve(32);
}

// Gives a name its index in order of first use, adding it when new. The file does not store the
// index of a new name separately, so the reader relies on this order to rebuild the same table.
std::uint32_t RecordingWriter::name_ref(std::string_view name) {
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name) return static_cast<std::uint32_t>(i);
    names_.emplace_back(name);
    return static_cast<std::uint32_t>(names_.size() - 1);
}

void RecordingWriter::put_named(const std::vector<NamedInput>& list) {
    put_var(frames_data_, list.size());
    for (const NamedInput& n : list) {
        // Taken before name_ref may add the name. With three names known, a new one gets index 3,
        // equal to this count, and its text follows; an old one gets 0 to 2 and no text.
        const std::size_t known = names_.size();
        const std::uint32_t ref = name_ref(n.name);
        put_var(frames_data_, ref);
        if (ref == known) put_string(frames_data_, n.name);  // its first use defines it
        put_f32(frames_data_, n.value);
    }
}

// Works in three steps that must keep this order: compare the snapshot with the previous frame's
// state to set the flags, append the flagged parts, then store the snapshot as the new previous
// state.
void RecordingWriter::add_frame(const InputSnapshot& s, double dt, const std::vector<FrameEvent>& events) {
    // Turns names into indices for a cheap comparison without adding any to the table. An unknown
    // name gets the index one past the table, which no previous list can hold, so the comparison
    // fails and the names are written.
    auto gather = [&](const std::vector<NamedInput>& from, std::vector<std::pair<std::uint32_t, float>>& into) {
        into.clear();
        for (const NamedInput& n : from) {
            std::uint32_t ref = static_cast<std::uint32_t>(names_.size());  // not known yet: a change
            for (std::size_t i = 0; i < names_.size(); ++i)
                if (names_[i] == n.name) ref = static_cast<std::uint32_t>(i);
            into.emplace_back(ref, n.value);
        }
    };
    gather(s.buttons, cur_buttons_);
    gather(s.axes, cur_axes_);
    auto same_named = [](const auto& a, const auto& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](const auto& x, const auto& y) { return x.first == y.first && same_bits(x.second, y.second); });
    };
    // Bounds the count before it is used to index the fixed touch arrays, here and in the write
    // loop below.
    const int touch_count = std::clamp(s.touch_count, 0, InputSnapshot::kMaxTouches);
    const auto touches_begin = s.touches.begin();
    const bool touches_same = touch_count == prev_touch_count_ &&
                              std::equal(touches_begin, touches_begin + touch_count, prev_touches_.begin(), same_touch);

    // The keys that differ, pressed or released alike; the reader flips the same ones to get the
    // new state.
    const InputSnapshot::Keys toggled = s.keys ^ prev_keys_;
    std::uint8_t flags = 0;
    if (toggled.any()) flags |= kKeys;
    if (!same_bits(s.pointer, prev_pointer_)) flags |= kPointer;
    // Movement and scroll are compared with zero rather than with the previous frame, because the
    // reader resets them at each frame. The same movement two frames running must be written
    // twice.
    if (!same_bits(s.pointer_delta, Vec2(0.f))) flags |= kPointerDelta;
    if (!same_bits(s.scroll, 0.f)) flags |= kScroll;
    if (!touches_same) flags |= kTouches;
    // One flag covers both lists: a change in either, in its names, values or order, writes both
    // in full.
    if (!same_named(cur_buttons_, prev_buttons_) || !same_named(cur_axes_, prev_axes_)) flags |= kNamed;
    if (std::bit_cast<std::uint64_t>(dt) != std::bit_cast<std::uint64_t>(header_dt_)) flags |= kDt;
    if (!events.empty()) flags |= kEvents;

    // The same buffer put_named appends to, so the parts land in order whichever way they are
    // written.
    std::vector<std::uint8_t>& out = frames_data_;
    put_u8(out, flags);
    if (flags & kKeys) {
        put_var(out, toggled.count());
        std::size_t last = 0;
        for (std::size_t i = 0; i < toggled.size(); ++i)
            if (toggled.test(i)) {
                // The first gap counts from zero. Keys 5 and 9 are written as the count 2, then 5
                // and 4.
                put_var(out, i - last);
                last = i;
            }
    }
    if (flags & kPointer) {
        put_f32(out, s.pointer.x);
        put_f32(out, s.pointer.y);
    }
    if (flags & kPointerDelta) {
        put_f32(out, s.pointer_delta.x);
        put_f32(out, s.pointer_delta.y);
    }
    if (flags & kScroll) put_f32(out, s.scroll);
    if (flags & kTouches) {
        put_var(out, static_cast<std::uint64_t>(touch_count));
        for (int i = 0; i < touch_count; ++i) {
            const Touch& t = s.touches[static_cast<std::size_t>(i)];
            put_signed(out, t.id);
            put_u8(out, static_cast<std::uint8_t>(t.phase));
            put_f32(out, t.position.x);
            put_f32(out, t.position.y);
            put_f32(out, t.delta.x);
            put_f32(out, t.delta.y);
        }
    }
    if (flags & kNamed) {
        put_named(s.buttons);
        put_named(s.axes);
        // The names are all known now: the comparison lists refer to them by index.
        gather(s.buttons, cur_buttons_);
        // Without this second pass a name first used in this frame might keep its provisional
        // index, and the next frame would compare against the wrong one.
        gather(s.axes, cur_axes_);
    }
    if (flags & kDt) put_f64(out, dt);
    if (flags & kEvents) {
        put_var(out, events.size());
        for (const FrameEvent& e : events) {
            put_u8(out, static_cast<std::uint8_t>(static_cast<std::uint8_t>(e.kind) | (e.in_poll ? kInPoll : 0)));
            if (e.kind == FrameEvent::Kind::host) {
                put_signed(out, e.code);
                put_signed(out, e.a);
                put_signed(out, e.b);
            } else {
                // Pointers are written unsigned, so a negative one is stored as 0.
                put_var(out, static_cast<std::uint64_t>(std::max(e.code, 0)));
                put_f32(out, e.position.x);
                put_f32(out, e.position.y);
            }
        }
    }

    prev_keys_ = s.keys;
    prev_pointer_ = s.pointer;
    // Entries past the count keep older touches, which does no harm: the comparison requires equal
    // counts and looks no further than them.
    std::copy_n(touches_begin, touch_count, prev_touches_.begin());
    prev_touch_count_ = touch_count;
    // Swapping rather than copying keeps the capacity of both lists; what the current ones now
    // hold is cleared by the next frame's gather.
    prev_buttons_.swap(cur_buttons_);
    prev_axes_.swap(cur_axes_);
    ++frames_;
}

// Changes nothing in the writer, so it can be called in the middle of a recording and gives the
// frames so far. The body is built first because its size goes in front of it.
std::vector<std::uint8_t> RecordingWriter::file_bytes(const RecordingHeader& h) const {
    std::vector<std::uint8_t> body;
    body.reserve(frames_data_.size() + 1024);
    put_string(body, h.game_version);
    put_string(body, h.commit);
    put_le(body, h.seed);
    // The frame time the frames were coded against, not the given header's: a frame without its
    // own time takes this one on reading.
    put_f64(body, header_dt_);
    put_signed(body, h.start_scene);
    put_string(body, h.scene_file);
    put_var(body, h.context.size());
    for (const auto& [k, v] : h.context) {
        put_string(body, k);
        put_string(body, v);
    }
    put_var(body, static_cast<std::uint64_t>(frames_));
    body.insert(body.end(), frames_data_.begin(), frames_data_.end());

    std::vector<std::uint8_t> file(std::begin(kMagic), std::end(kMagic));
    put_le(file, kRecordingFormat);
    put_le(file, static_cast<std::uint64_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    // The checksum is computed before put_le appends it, so it covers the magic, format, size and
    // body but not itself.
    put_le(file, crc32(file.data(), file.size()));
    return file;
}

bool RecordingWriter::save(const std::filesystem::path& path, const RecordingHeader& header, std::string& error) const {
    const std::vector<std::uint8_t> bytes = file_bytes(header);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) {
        error = "cannot be opened for writing";
        return false;
    }
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so a full disk may show up only here; the stream is
    // therefore tested after the close.
    f.close();
    if (!f) {
        error = "could not be written in full";
        return false;
    }
    return true;
}

// --- reading -----------------------------------------------------------------------------------

struct RecordingReader::Cursor {
    // Reads forward within pos and end. A failure sticks: later reads return zero or empty and do
    // not advance, so callers can read several fields and test failed once.
    const std::vector<std::uint8_t>& bytes;
    std::size_t pos;
    std::size_t end;
    bool failed = false;

    bool take(std::size_t n) {
        // Compares with the bytes left instead of adding n to pos, since n may be a length from
        // the file large enough to wrap the sum. This relies on pos never passing end.
        if (failed || end - pos < n) return failed = true, false;
        return true;
    }
    std::uint8_t u8() {
        if (!take(1)) return 0;
        return bytes[pos++];
    }
    template <class T>
    T le() {
        if (!take(sizeof(T))) return T{};
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) v |= static_cast<std::uint64_t>(bytes[pos + i]) << (8 * i);
        pos += sizeof(T);
        return static_cast<T>(v);
    }
    // The reverse of put_var: AC 02 gives 44 + (2 << 7) = 300. At most ten bytes are taken, so a
    // run of continuation bits cannot go on without end.
    std::uint64_t var() {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const std::uint8_t b = u8();
            if (failed) return 0;
            v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) return v;
        }
        failed = true;  // longer than any 64-bit number
        return 0;
    }
    std::int64_t signed_var() {
        const std::uint64_t z = var();
        // Undoes the zigzag: 3 gives 1 ^ -1 = -2, and 4 gives 2 ^ 0 = 2.
        return static_cast<std::int64_t>(z >> 1) ^ -static_cast<std::int64_t>(z & 1);
    }
    int small_int() {
        const std::int64_t v = signed_var();
        // A value too wide for int fails the read instead of being cut to fit.
        if (v < INT32_MIN || v > INT32_MAX) failed = true;
        return failed ? 0 : static_cast<int>(v);
    }
    float f32() { return std::bit_cast<float>(le<std::uint32_t>()); }
    double f64() { return std::bit_cast<double>(le<std::uint64_t>()); }
    std::string string() {
        const std::uint64_t n = var();
        // The length is checked against the bytes left before the string is built, so a damaged
        // length cannot ask for a huge allocation.
        if (failed || !take(n)) return {};
        std::string s(reinterpret_cast<const char*>(bytes.data() + pos), n);
        pos += n;
        return s;
    }
    // Passes over a name that the check has already stored, so playing does not build it again.
    void skip_string() {
        const std::uint64_t n = var();
        if (!failed && take(n)) pos += n;
    }
};

bool RecordingReader::open(const std::filesystem::path& path, std::string& error) {
    // A folder, a device or a pipe may never end or never answer: only regular files are read,
    // and no more of them than a recording can hold.
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) {
        error = "cannot be opened";
        return false;
    }
    if (!std::filesystem::is_regular_file(status)) {
        error = "is not a regular file; only files are read";
        return false;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = "cannot be read (" + ec.message() + ")";
        return false;
    }
    if (size > kMaxRecordingBytes) {
        error = fmt::format("is {} bytes, above the limit of {} bytes for a recording", size, kMaxRecordingBytes);
        return false;
    }
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = "cannot be opened";
        return false;
    }
    // Read no more than the limit even if the file grows meanwhile: a grown file fails its size
    // check below.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    f.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Only a real read error stops here. A file that became shorter sets the end and fail bits
    // instead, is cut to the bytes received, and is then judged by the size checks in open_bytes.
    if (f.bad()) {
        error = "cannot be read";
        return false;
    }
    bytes.resize(static_cast<std::size_t>(f.gcount()));
    if (f.peek() != std::char_traits<char>::eof()) {
        error = "grew while being read";
        return false;
    }
    return open_bytes(std::move(bytes), error);
}

// Clears what an earlier recording left, then checks magic, format, size and checksum in that
// order, so that the reason given is the most basic one. A matching checksum does not prove that
// the structure makes sense, so the header and frames are still read with bounds.
bool RecordingReader::open_bytes(std::vector<std::uint8_t> bytes, std::string& error) {
    bytes_ = std::move(bytes);
    header_ = {};
    names_.clear();
    defined_ = 0;
    current_ = {};
    frames_read_ = 0;
    const std::size_t size = bytes_.size();
    // Compares as much of the magic as there is: a file holding just its first three bytes is
    // reported as truncated, not as something else. An empty file is refused before the
    // comparison.
    const std::size_t magic_seen = std::min(size, sizeof kMagic);
    if (size == 0 || std::memcmp(bytes_.data(), kMagic, magic_seen) != 0) {
        error = "is not an input recording";
        return false;
    }
    if (size < kPreamble) {
        error = fmt::format("is truncated: {} bytes, not even the start of a recording", size);
        return false;
    }
    Cursor pre{bytes_, sizeof kMagic, size};
    const auto format = pre.le<std::uint16_t>();
    if (format != kRecordingFormat) {
        error = fmt::format("is a recording of format {}; this game reads format {}", format, kRecordingFormat);
        return false;
    }
    const auto body_size = pre.le<std::uint64_t>();
    // The first test rules out sizes large enough to wrap the sum in the second. With a body of
    // 100 the file needs 18 + 100 + 4 = 122 bytes; at 120, 102 is less than 104 and it is
    // truncated.
    if (body_size > size || size - kPreamble < body_size + kChecksum) {
        // Stops at the largest value rather than wrapping, so an absurd body size still gives a
        // sensible message.
        const std::uint64_t expected = body_size > UINT64_MAX - kPreamble - kChecksum ? UINT64_MAX : kPreamble + body_size + kChecksum;
        error = fmt::format("is truncated: {} of {} bytes", size, expected);
        return false;
    }
    body_end_ = kPreamble + static_cast<std::size_t>(body_size);
    if (size != body_end_ + kChecksum) {
        error = fmt::format("is damaged: {} bytes follow the end of the recording", size - body_end_ - kChecksum);
        return false;
    }
    Cursor tail{bytes_, body_end_, size};
    if (tail.le<std::uint32_t>() != crc32(bytes_.data(), body_end_)) {
        error = "is damaged: its checksum does not match its contents";
        return false;
    }

    // Ends at the body, so a bad length cannot make checksum bytes read as content.
    Cursor c{bytes_, kPreamble, body_end_};
    header_.game_version = c.string();
    header_.commit = c.string();
    header_.seed = c.le<std::uint32_t>();
    header_.dt = c.f64();
    header_.start_scene = c.small_int();
    header_.scene_file = c.string();
    const std::uint64_t named = c.var();
    // The count is not trusted: a huge one ends at the first read past the body.
    for (std::uint64_t i = 0; i < named && !c.failed; ++i) {
        std::string k = c.string();
        std::string v = c.string();
        header_.context.emplace_back(std::move(k), std::move(v));
    }
    const std::uint64_t frames = c.var();
    // The range is written as a negated test so that NaN is refused too. A frame takes at least
    // its flag byte, so there cannot be more frames than body bytes; this also bounds the loop
    // below.
    if (c.failed || !(header_.dt > 0 && header_.dt <= 1) || frames > body_size) {
        error = "is damaged: its header does not read";
        return false;
    }
    frame_count_ = static_cast<long long>(frames);
    frames_begin_ = c.pos;

    // Every frame is read once before any is played.
    InputSnapshot scratch;
    RecordedFrame frame;
    // Kept apart from defined_, which belongs to playing; here it grows in step with names_.
    std::size_t defined = 0;
    for (long long i = 0; i < frame_count_; ++i) {
        std::string why;
        if (!read_frame(c, scratch, frame, defined, &names_, why)) {
            error = fmt::format("is damaged: frame {} of {} {}", i + 1, frame_count_, why);
            return false;
        }
    }
    if (c.pos != body_end_) {
        error = fmt::format("is damaged: {} bytes follow its last frame", body_end_ - c.pos);
        return false;
    }
    rewind();
    return true;
}

// Decodes in place over the previous frame's snapshot: keys, pointer, touches and named inputs
// stay as they are unless flagged, while movement, scroll, frame time and events are set afresh.
// Frames therefore have to be read in order from an empty snapshot. The running state is passed
// in, so the trial pass and playing share this code.
bool RecordingReader::read_frame(Cursor& c, InputSnapshot& s, RecordedFrame& frame, std::size_t& defined,
                                 std::vector<std::string>* names, std::string& error) const {
    // When the cursor has run out, the odd values met are only a result of that, so the shortage
    // is reported instead of the given reason.
    auto fail = [&](const char* why) {
        error = c.failed ? "ends past the recording" : why;
        return false;
    };
    // No device gives an input that is not a finite number.
    bool finite = true;
    // Notes a bad number and carries on; the verdict comes once, at the end of the frame.
    auto real = [&](float v) {
        if (!std::isfinite(v)) finite = false;
        return v;
    };
    const std::uint8_t flags = c.u8();
    if (flags & kKeys) {
        const std::uint64_t n = c.var();
        if (n > static_cast<std::uint64_t>(kKeyCodeCount)) return fail("toggles more keys than there are");
        std::uint64_t at = 0;
        for (std::uint64_t i = 0; i < n && !c.failed; ++i) {
            // Adds up the gaps: 5 and 4 name keys 5 and 9. The bound is tested before the flip,
            // which needs a valid index.
            at += c.var();
            if (at >= static_cast<std::uint64_t>(kKeyCodeCount)) return fail("names a key beyond the last");
            s.keys.flip(static_cast<std::size_t>(at));
        }
    }
    if (flags & kPointer) {
        s.pointer.x = real(c.f32());
        s.pointer.y = real(c.f32());
    }
    s.pointer_delta = Vec2(0.f);
    if (flags & kPointerDelta) {
        s.pointer_delta.x = real(c.f32());
        s.pointer_delta.y = real(c.f32());
    }
    s.scroll = (flags & kScroll) ? real(c.f32()) : 0.f;
    if (flags & kTouches) {
        const std::uint64_t n = c.var();
        // Must come before the loop, which indexes a fixed array with this count.
        if (n > static_cast<std::uint64_t>(InputSnapshot::kMaxTouches)) return fail("holds more touches than a screen takes");
        s.touch_count = static_cast<int>(n);
        for (std::uint64_t i = 0; i < n; ++i) {
            Touch& t = s.touches[static_cast<std::size_t>(i)];
            t.id = c.small_int();
            const std::uint8_t phase = c.u8();
            if (phase > static_cast<std::uint8_t>(TouchPhase::canceled)) return fail("holds a touch of no known phase");
            t.phase = static_cast<TouchPhase>(phase);
            t.position.x = real(c.f32());
            t.position.y = real(c.f32());
            t.delta.x = real(c.f32());
            t.delta.y = real(c.f32());
        }
    }
    if (flags & kNamed) {
        for (std::vector<NamedInput>* list : {&s.buttons, &s.axes}) {
            list->clear();
            const std::uint64_t n = c.var();
            if (n > 4096) return fail("holds more named inputs than it can");
            for (std::uint64_t i = 0; i < n && !c.failed; ++i) {
                const std::uint64_t ref = c.var();
                // An index equal to the count of names met introduces a new one, a smaller one
                // refers back, and a larger one is an error. While playing, the count climbs again
                // from zero though the table is already full, so the same bytes are recognised as
                // definitions and skipped.
                if (ref == defined) {  // its first use: the name follows
                    if (names) names->push_back(c.string());
                    else c.skip_string();
                    ++defined;
                } else if (ref > defined) {
                    return fail("refers to a name it never defined");
                }
                const float value = real(c.f32());
                // While checking, the table may grow and move: the views are not kept.
                list->push_back(NamedInput{names ? std::string_view{} : std::string_view(names_[ref]), value});
            }
        }
    }
    frame.dt = (flags & kDt) ? c.f64() : header_.dt;
    // The negated test also refuses NaN. A single frame may last zero seconds, unlike the header's
    // usual time, which must be above zero.
    if (!(frame.dt >= 0 && frame.dt <= 3600)) return fail("has a frame time out of reason");
    frame.events.clear();
    if (flags & kEvents) {
        const std::uint64_t n = c.var();
        if (n > 4096) return fail("holds more events than it can");
        for (std::uint64_t i = 0; i < n && !c.failed; ++i) {
            const std::uint8_t kind = c.u8();
            FrameEvent e;
            e.in_poll = (kind & kInPoll) != 0;
            // 0x83, for example, splits into the mark and kind 3, an application event.
            const std::uint8_t k = kind & static_cast<std::uint8_t>(~kInPoll);
            if (k > static_cast<std::uint8_t>(FrameEvent::Kind::host)) return fail("holds an event of no known kind");
            e.kind = static_cast<FrameEvent::Kind>(k);
            if (e.kind == FrameEvent::Kind::host) {
                e.code = c.small_int();
                e.a = c.small_int();
                e.b = c.small_int();
            } else {
                const std::uint64_t pointer = c.var();
                if (pointer > 1024) return fail("holds a pointer beyond any screen's");
                e.code = static_cast<int>(pointer);
                e.position.x = real(c.f32());
                e.position.y = real(c.f32());
            }
            frame.events.push_back(e);
        }
    }
    // Catches a read that ran out in any part above, most of which do not test for it themselves.
    // It comes before the finite test because failed reads return zeros, which would pass.
    if (c.failed) return fail("ends past the recording");
    if (!finite) return fail("holds an input that is not a finite number");
    return true;
}

// Resets the position, the count of names met and the snapshot together, since the first frame is
// coded against empty input. The name table stays, because playing looks names up in it without
// refilling it.
void RecordingReader::rewind() {
    pos_ = frames_begin_;
    defined_ = 0;
    frames_read_ = 0;
    current_ = {};
}

// Continues from the snapshot and name count the previous call left, so frames cannot be skipped
// and the only way back is rewind. The named inputs it yields view names_, and so last only until
// another recording is opened.
bool RecordingReader::next(RecordedFrame& frame) {
    if (frames_read_ >= frame_count_) return false;
    Cursor c{bytes_, pos_, body_end_};
    std::string error;
    // The check has read every frame already: this cannot fail.
    const bool ok = read_frame(c, current_, frame, defined_, nullptr, error);
    // The cursor is local to the call, so its position is saved for the next one.
    pos_ = c.pos;
    ++frames_read_;
    return ok;
}

}  // namespace vt
