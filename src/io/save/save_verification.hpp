#pragma once

// A freshly written ASCII DXF file is read back before it may replace the user's drawing: every
// group code a number with its value line, record handles well formed, non-zero and unique, every
// owner reference leading to a record of the file, the handle seed above every handle, and the end
// record present. Only the structure is checked; the first problem found is the answer, and its
// text says that the file on disk was not replaced.

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

namespace vorn::io {

inline constexpr std::string_view kVerifyIncompleteRecord = "DXF 记录不完整，原文件未替换";
inline constexpr std::string_view kVerifyBadGroupCode = "DXF 组码无效，原文件未替换";
inline constexpr std::string_view kVerifyBadHandle = "DXF 句柄格式无效，原文件未替换";
inline constexpr std::string_view kVerifyMissingEof = "DXF 缺少结束记录，原文件未替换";
inline constexpr std::string_view kVerifyBadHandleSeed = "DXF 句柄计数无效，原文件未替换";

// "DXF {record} 句柄为零，原文件未替换"
std::string verify_zero_handle_text(std::string_view record);
// "DXF {first}/{second} 句柄重复，原文件未替换"
std::string verify_duplicate_handle_text(std::string_view first, std::string_view second);
// "DXF {record} 所属对象引用无效，原文件未替换"
std::string verify_bad_owner_text(std::string_view record);

// An unsigned 64-bit hexadecimal number: an optional "+", then one or more digits 0-9, A-F, a-f,
// nothing else, at most 2^64 - 1. Anything else gives kVerifyBadHandle.
std::expected<std::uint64_t, std::string> parse_handle_hex(std::string_view text);

// Success, or the text of the first problem found in the file's bytes.
std::expected<void, std::string> verify_saved_dxf(std::span<const std::uint8_t> bytes);

}  // namespace vorn::io
