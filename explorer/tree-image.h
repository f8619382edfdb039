// Drawing a laid-out tree into an image or a PDF file, offscreen (a
// QGuiApplication must exist for the text of labels).
#pragma once

#include <QImage>
#include <string>

#include "explorer/visual-node.h"

namespace Tarvane::Sylvo {

/// The laid-out tree of root drawn on white, scaled by scale (tree units per
/// pixel inverted), with a margin of 20 units.
QImage draw_tree_image(VisualNode* root, const NodeAllocator& na, const BestNode* best, double scale = 1.0,
                       bool showCopies = false);

/// Writes the tree into file: a PDF when the name ends in ".pdf", otherwise
/// an image in the format of its suffix (".png"). Large trees are scaled
/// down to at most maxPixels pixels a side in images. On failure returns
/// false and says why in error.
bool draw_tree_file(VisualNode* root, const NodeAllocator& na, const BestNode* best, const std::string& file,
                    std::string& error, int maxPixels = 8000);

}  // namespace Tarvane::Sylvo
