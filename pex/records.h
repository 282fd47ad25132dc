// The records that a host lends a module, as byte blocks of the plug-in
// interface, and the one table of their fields. Hosts own records; modules
// read the host's through views. Everything else reaches a field through
// get and put with an entry of the table, never through an offset.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "pex/pex.h"

namespace kx::pex {

using ConfigRecord = std::array<unsigned char, PEX_CONFIG_SIZE>;
using UserRecord = std::array<unsigned char, PEX_USER_SIZE>;
using FindRecord = std::array<unsigned char, PEX_FIND_RECORD_SIZE>;

// A record of RecordSize bytes that someone else owns.
template <std::size_t RecordSize>
using RecordView = std::span<const unsigned char, RecordSize>;
using ConfigView = RecordView<PEX_CONFIG_SIZE>;
using UserView = RecordView<PEX_USER_SIZE>;

// Day, month, year from 1900: a date as the caller's record keeps it.
struct HostDate {
  std::uint8_t day = 0;
  std::uint8_t month = 0;
  std::uint8_t year = 0;
  bool operator==(const HostDate&) const = default;
};

// Hour, minute, second.
struct HostTime {
  std::uint8_t hour = 0;
  std::uint8_t minute = 0;
  std::uint8_t second = 0;
  bool operator==(const HostTime&) const = default;
};

// A field of the records of RecordSize bytes, holding a Value: texts are
// zero-terminated within the field, numbers little-endian.
template <std::size_t RecordSize, typename Value>
struct Field {
  std::size_t offset;
  std::size_t width;
};

namespace field {
// The host's configuration: folders that end in a path separator.
inline constexpr Field<PEX_CONFIG_SIZE, std::string> kTextfileDir{PEX_CONFIG_TEXTFILE_DIR,
                                                                  PEX_CONFIG_DIR_SIZE};
inline constexpr Field<PEX_CONFIG_SIZE, std::string> kSystemDir{PEX_CONFIG_SYSTEM_DIR,
                                                                PEX_CONFIG_DIR_SIZE};
// The current caller.
inline constexpr Field<PEX_USER_SIZE, std::string> kUserName{PEX_USER_NAME, PEX_USER_NAME_SIZE};
inline constexpr Field<PEX_USER_SIZE, std::string> kUserLanguage{PEX_USER_LANGUAGE,
                                                                 PEX_USER_LANGUAGE_SIZE};
inline constexpr Field<PEX_USER_SIZE, std::uint32_t> kCallCount{PEX_USER_CALL_COUNT, 4};
inline constexpr Field<PEX_USER_SIZE, HostDate> kLastLoginDate{PEX_USER_LAST_LOGIN_DATE, 3};
inline constexpr Field<PEX_USER_SIZE, HostTime> kLastLoginTime{PEX_USER_LAST_LOGIN_TIME, 3};
// The DOS find record of a found file.
inline constexpr Field<PEX_FIND_RECORD_SIZE, std::uint32_t> kFindAttribute{PEX_FIND_ATTRIBUTE, 1};
inline constexpr Field<PEX_FIND_RECORD_SIZE, std::uint32_t> kFindTime{PEX_FIND_TIME, 2};
inline constexpr Field<PEX_FIND_RECORD_SIZE, std::uint32_t> kFindDate{PEX_FIND_DATE, 2};
inline constexpr Field<PEX_FIND_RECORD_SIZE, std::uint32_t> kFindSize{PEX_FIND_SIZE, 4};
inline constexpr Field<PEX_FIND_RECORD_SIZE, std::string> kFindName{PEX_FIND_NAME,
                                                                    PEX_FIND_NAME_SIZE};
}  // namespace field

namespace detail {
std::string get_text(std::span<const unsigned char> field);
void put_text(std::span<unsigned char> field, std::string_view text);
std::uint32_t get_number(std::span<const unsigned char> field);
void put_number(std::span<unsigned char> field, std::uint32_t value);
}  // namespace detail

// A text ends at its NUL or with its field, whichever comes first. A number
// is as wide as its field.
template <std::size_t RecordSize, typename Value>
Value get(std::type_identity_t<RecordView<RecordSize>> record, Field<RecordSize, Value> field) {
  const auto bytes = record.subspan(field.offset, field.width);
  if constexpr (std::is_same_v<Value, std::string>) {
    return detail::get_text(bytes);
  } else if constexpr (std::is_same_v<Value, std::uint32_t>) {
    return detail::get_number(bytes);
  } else if constexpr (std::is_same_v<Value, HostDate>) {
    return {bytes[0], bytes[1], bytes[2]};
  } else {
    static_assert(std::is_same_v<Value, HostTime>);
    return {bytes[0], bytes[1], bytes[2]};
  }
}

// A text that fills its field is stored without a NUL; a longer one is cut
// to the field. A number is cut to the field's width.
template <std::size_t RecordSize, typename Value, typename Given>
void put(std::type_identity_t<std::span<unsigned char, RecordSize>> record,
         Field<RecordSize, Value> field, const Given& value) {
  const auto bytes = record.subspan(field.offset, field.width);
  if constexpr (std::is_same_v<Value, std::string>) {
    detail::put_text(bytes, std::string_view(value));
  } else if constexpr (std::is_same_v<Value, std::uint32_t>) {
    detail::put_number(bytes, static_cast<std::uint32_t>(value));
  } else if constexpr (std::is_same_v<Value, HostDate>) {
    const HostDate& date = value;
    bytes[0] = date.day;
    bytes[1] = date.month;
    bytes[2] = date.year;
  } else {
    static_assert(std::is_same_v<Value, HostTime>);
    const HostTime& time = value;
    bytes[0] = time.hour;
    bytes[1] = time.minute;
    bytes[2] = time.second;
  }
}

// The longest text a host puts into a field when its record must hold the
// NUL behind it.
template <std::size_t RecordSize>
constexpr std::size_t terminated_capacity(Field<RecordSize, std::string> field) {
  return field.width - 1;
}

}  // namespace kx::pex
