/*
 * Version parts that the About window shows as major.minor.revision.
 */
#pragma once

namespace qmx {

inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 0;
inline constexpr int kVersionRevision = 2;

}  // namespace qmx
