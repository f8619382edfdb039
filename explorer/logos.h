// The explorer's two logos, drawn here rather than loaded from image files:
// a small search tree of the figures the explorer draws (branch nodes,
// solutions and failures in the tree's colours). The large logo shows two
// levels below the root and is the main window's icon; the small one shows
// one level and marks the explorer's other windows (text output, node
// statistics).
#pragma once

#include <QIcon>
#include <QImage>

namespace Tarvane::Sylvo::Logos {

/// Side of the large and the small logo in pixels.
constexpr int LargeSize = 128;
constexpr int SmallSize = 32;

/// The large logo, LargeSize square, on a transparent background.
QImage large_image();
/// The small logo, SmallSize square, on a transparent background.
QImage small_image();
/// The icons the windows carry.
QIcon main_window_icon();
QIcon small_icon();

}  // namespace Tarvane::Sylvo::Logos
