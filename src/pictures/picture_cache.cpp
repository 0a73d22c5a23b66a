/*
 * Holds images by key, with m_bytes kept equal to their summed cost. find and insert stamp entries
 * from one counter, m_clock, and setLimit, insert and makeRoom all free space through trim, which
 * drops the smallest stamp first.
 */
#include "pictures/picture_cache.h"

namespace morvex::pictures {

void PictureCache::setLimit(qint64 bytes) {
    m_limit = bytes;
    trim({});
}

QImage PictureCache::find(int key) {
    auto it = m_items.find(key);
    if (it == m_items.end()) return QImage();
    it->used = ++m_clock;
    return it->image;
}

void PictureCache::insert(int key, const QImage& image, const QSet<int>& keep) {
    auto it = m_items.find(key);
    // A replaced image's cost leaves the sum before the new one's is added.
    if (it != m_items.end()) m_bytes -= costOf(it->image);
    m_items.insert(key, Item{image, ++m_clock});
    m_bytes += costOf(image);
    QSet<int> kept = keep;
    kept.insert(key);
    trim(kept);
    m_peak = std::max(m_peak, m_bytes);
}

void PictureCache::makeRoom(qint64 bytes, const QSet<int>& keep) {
    trim(keep, bytes);
}

void PictureCache::trim(const QSet<int>& keep, qint64 room) {
    while (m_bytes + room > m_limit) {
        auto oldest = m_items.end();
        for (auto it = m_items.begin(); it != m_items.end(); ++it)
            if (!keep.contains(it.key()) && (oldest == m_items.end() || it->used < oldest->used)) oldest = it;
        // Only kept pictures remain, so the bound stays exceeded.
        if (oldest == m_items.end()) return;
        m_bytes -= costOf(oldest->image);
        m_items.erase(oldest);
    }
}

void PictureCache::clear() {
    m_items.clear();
    m_bytes = 0;
}

} // namespace morvex::pictures
