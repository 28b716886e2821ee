#pragma once
// Graphics quality levels: 0 low, 1 high. The window front-end reads the level to choose what
// it draws (shadows, particles, resolution); game code sets it.
#include <array>
#include <string_view>

namespace vt {

class QualitySettings {
public:
    static constexpr std::array<std::string_view, 2> names{"Low", "High"};
    static constexpr int level_count = static_cast<int>(names.size());

    int level() const { return level_; }
    std::string_view level_name() const { return names[static_cast<std::size_t>(level_)]; }
    // A level outside 0..level_count-1 is refused with a log line; the level stays as it was.
    bool set_level(int level);

private:
    int level_ = 1;
};

}  // namespace vt
