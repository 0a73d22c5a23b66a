#pragma once

// The program's style: the toolkit's own, except that the title-bar icons are read from their
// image files when first drawn rather than when asked for. The host window's document windows
// ask for all of them when they are made (for their window menu), which made the toolkit load
// every image format plug-in while the program starts; the editor's window has no title bar
// and never draws them. A picture asked for at the size of the toolkit's own standard pixmap
// (the menu icon at 16 pixels, which every document window asks for when it is made) is that
// pixmap, and reads no image file.

#include <QProxyStyle>

namespace morvex {

class LazyIconStyle final : public QProxyStyle {
public:
    LazyIconStyle();
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

} // namespace morvex
