#include "app/lazy_icon_style.h"

#include <QIconEngine>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace morvex {
namespace {

// Asks the style for the icon the first time anything of it is needed.
class LazyIconEngine final : public QIconEngine {
public:
    LazyIconEngine(const QProxyStyle* style, QStyle::StandardPixmap which, const QWidget* widget)
        : m_style(style), m_which(which), m_widget(const_cast<QWidget*>(widget)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        if (std::optional<QPixmap> standard = standardPixmapOfSize(size, mode, state)) return *standard;
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        if (scale == 1)
            if (std::optional<QPixmap> standard = standardPixmapOfSize(size, mode, state)) return *standard;
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    QString iconName() override { return icon().name(); }
    bool isNull() override { return icon().isNull(); }
    QIconEngine* clone() const override { return new LazyIconEngine(*this); }

private:
    // The toolkit makes its title-bar icons from its standard pixmaps, and an icon asked for at
    // the size of one of its pictures draws that picture as it is. So the plain picture at its
    // own size is the standard pixmap, drawn from data built into the toolkit; the whole icon
    // also holds a larger picture read from an image file, which makes the toolkit look through
    // every image format plug-in. The sub-windows ask for the menu icon at 16 pixels when made.
    std::optional<QPixmap> standardPixmapOfSize(const QSize& size, QIcon::Mode mode, QIcon::State state) {
        if (m_icon || mode != QIcon::Normal || state != QIcon::Off) return std::nullopt;
        const QStyle* base = m_style ? m_style->baseStyle() : nullptr;
        if (!base) return std::nullopt;
        if (!m_standard) m_standard = base->standardPixmap(m_which, nullptr, m_widget.data());
        if (m_standard->isNull() || m_standard->size() != size || m_standard->devicePixelRatio() != 1)
            return std::nullopt;
        return m_standard;
    }

    const QIcon& icon() {
        if (!m_icon) {
            // Asks the base style, not m_style itself, whose standardIcon would return another
            // lazy icon and so recurse without end. If the style is gone, a null icon is stored
            // and stays.
            const QStyle* base = m_style ? m_style->baseStyle() : nullptr;
            m_icon = base ? base->standardIcon(m_which, nullptr, m_widget.data()) : QIcon();
        }
        return *m_icon;
    }

    QPointer<const QProxyStyle> m_style;
    QStyle::StandardPixmap m_which;
    QPointer<QWidget> m_widget;
    std::optional<QIcon> m_icon;
    std::optional<QPixmap> m_standard;
};

bool isTitleBarIcon(QStyle::StandardPixmap icon) {
    switch (icon) {
    case QStyle::SP_TitleBarMenuButton:
    case QStyle::SP_TitleBarMinButton:
    case QStyle::SP_TitleBarMaxButton:
    case QStyle::SP_TitleBarCloseButton:
    case QStyle::SP_TitleBarNormalButton:
    case QStyle::SP_TitleBarShadeButton:
    case QStyle::SP_TitleBarUnshadeButton:
    case QStyle::SP_TitleBarContextHelpButton:
        return true;
    default:
        return false;
    }
}

} // namespace

LazyIconStyle::LazyIconStyle() = default;

QIcon LazyIconStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                  const QWidget* widget) const {
    // With an option the caller draws at once: nothing to put off.
    if (option || !isTitleBarIcon(icon)) return QProxyStyle::standardIcon(icon, option, widget);
    return QIcon(new LazyIconEngine(this, icon, widget));
}

} // namespace morvex
