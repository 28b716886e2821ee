#pragma once
// Opening a link outside the game (the store page, more games, sharing). Only http and https
// links with a host and mailto links with an address are opened, and only whole links: no
// control characters or spaces anywhere. The desktop's opener is started directly, never through
// a shell, with the link as its single argument. Refused links get a log line; headless runs
// (DeviceSettings::open_links false) log the link instead of opening it.
#include <string_view>

namespace vt::device {

bool link_allowed(std::string_view link);
// True when the link was opened (or, headless, logged).
bool open_link(std::string_view link);
// Waits for every opener started so far to finish; returns how many there were (tools, tests).
int wait_for_link_openers();

}  // namespace vt::device
