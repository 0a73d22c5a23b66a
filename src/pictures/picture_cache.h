#pragma once

// The viewer's decoded pictures, bounded in bytes, least recently used first out.

#include <QHash>
#include <QImage>
#include <QSet>

namespace morvex::pictures {

class PictureCache {
public:
    explicit PictureCache(qint64 limitBytes) : m_limit(limitBytes) {}

    qint64 limit() const { return m_limit; }
    void setLimit(qint64 bytes);
    qint64 bytesHeld() const { return m_bytes; }
    qint64 peakBytes() const { return m_peak; }
    int count() const { return int(m_items.size()); }

    // The picture, marked as just used; a null image when it is not held.
    QImage find(int key);
    bool contains(int key) const { return m_items.contains(key); }
    // Holds the picture, then lets the least recently used others go until the bound holds
    // again. Pictures in `keep` (those on the screen) stay even when they alone pass the bound.
    void insert(int key, const QImage& image, const QSet<int>& keep);
    // Lets the least recently used pictures go (never those in keep) until `bytes` more fit
    // within the bound: room for pictures being decoded, so that they and the cache together
    // stay within it.
    void makeRoom(qint64 bytes, const QSet<int>& keep);
    void clear();

    static qint64 costOf(const QImage& image) { return image.sizeInBytes(); }

private:
    void trim(const QSet<int>& keep, qint64 room = 0);

    struct Item {
        QImage image;
        quint64 used = 0;
    };
    QHash<int, Item> m_items;
    qint64 m_limit;
    qint64 m_bytes = 0;
    qint64 m_peak = 0;
    quint64 m_clock = 0;
};

} // namespace morvex::pictures
