#pragma once
// The developer's store tool behind `vantage store`:
//
//   dump                          every key, sorted: KEY<TAB>int|float|string<TAB>VALUE
//
// Keys and string values are written with tabs, line breaks, backslashes, control bytes and
// bytes that are not UTF-8 escaped (\t \n \r \\ \xHH), so the dump is one line per key whatever
// the store holds; KEY and string VALUE arguments take the same escapes.
//   get KEY                       the value alone
//   set KEY int|float|string VALUE
//   delete KEY
//   clear                         delete every key
//
// Exit codes: 0 done; 1 the key is absent (get), or the store in `data_dir` cannot be used or
// written; 2 bad arguments (with a one-line message on `err`). dump and get on a folder without a
// store find no keys and create nothing.
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/store.h"

namespace vt {

int run_store_tool(const std::vector<std::string>& args, const std::filesystem::path& data_dir,
                   std::ostream& out, std::ostream& err);

// A value as the tool prints it: integers in decimal, floats in their shortest round-trip form,
// strings escaped.
std::string format_value(const Store::Value& value);

// The tool's escapes (above) and their reading; nullopt for a backslash of no known escape.
std::string escaped(std::string_view text);
std::optional<std::string> unescaped(std::string_view text);

// The tool's parsers: a whole-text 32-bit integer; a whole-text finite 32-bit float.
std::optional<std::int32_t> parse_int(std::string_view text);
std::optional<float> parse_float(std::string_view text);

}  // namespace vt
