// Window sizes and positions are designed in twips: 15 twips to a pixel.
#pragma once

namespace qmx {

constexpr int kTwipsPerPixel = 15;
constexpr int Px(int twips) { return twips / kTwipsPerPixel; }
constexpr int Twips(int pixels) { return pixels * kTwipsPerPixel; }

}  // namespace qmx
