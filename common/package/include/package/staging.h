// How an update replaces a folder of the flash store, which the system's start-up has
// to know to finish a swap cut short: the new tree is built and checked whole in
// "NAME.new~" beside "NAME"; then "NAME" becomes "NAME.old~", "NAME.new~" becomes
// "NAME", and "NAME.old~" goes. Single files are written as "NAME.new~" and renamed
// over "NAME".
#pragma once

namespace package {

inline constexpr const char* kStagingSuffix = ".new~";
inline constexpr const char* kRetiredSuffix = ".old~";

}  // namespace package
