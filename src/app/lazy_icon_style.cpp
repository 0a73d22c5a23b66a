/*
 * Hands out title-bar icons whose engine holds only the request, and passes other icon requests
 * straight to QProxyStyle. The first paint, size, name or null query on such an icon fetches the
 * real one, which the engine keeps and delegates to from then on.
 */
#include "app/lazy_icon_style.h"

#include <QIconEngine>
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
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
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
    // A copy takes along an icon already fetched; if none was, original and copy each fetch their
    // own.
    QIconEngine* clone() const override { return new LazyIconEngine(*this); }

private:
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

    // Guarded pointers, because an icon can outlive both the style and the widget it was asked
    // for.
    QPointer<const QProxyStyle> m_style;
    QStyle::StandardPixmap m_which;
    QPointer<QWidget> m_widget;
    // Unset means not asked yet; a null icon inside means asked without result, and is not asked
    // again.
    std::optional<QIcon> m_icon;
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
