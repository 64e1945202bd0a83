/*
 * Keeps the latest report of each stream by its owner, adds up those on one link and divides the
 * link's usable rate among them. On prunes deleted owners before it sums, so Share counts only
 * streams whose owner still exists.
 */
#include "core/LinkLoad.h"

void LinkLoad::Report(QObject* owner, Stream stream)
{
    m_streams[owner] = Entry{owner, std::move(stream)};
}

void LinkLoad::Forget(QObject* owner)
{
    m_streams.erase(owner);
}

void LinkLoad::Prune()
{
    std::erase_if(m_streams, [](const auto& item) { return item.second.owner.isNull(); });
}

LinkLoad::Sum LinkLoad::On(const std::string& link)
{
    Prune();
    Sum sum;
    for (const auto& [owner, entry] : m_streams) {
        if (entry.stream.link != link)
            continue;
        ++sum.streams;
        sum.bytesPerSecond += entry.stream.bytesPerSecond;
        sum.linkMbps = entry.stream.linkMbps;
    }
    return sum;
}

int LinkLoad::Share(const std::string& link)
{
    const Sum sum = On(link);
    if (sum.streams == 0 || sum.linkMbps <= 0)
        return 0;
    // Three streams on 1000 Mbps get 125,000,000 * 0.9 / 3 = 37,500,000 bytes a second each;
    // streams without a cap count too.
    const double each = BytesPerSecond(sum.linkMbps) * UsableShare / sum.streams;
    // Copied first, with their owners: a cap may stop and start a stream, whose view then
    // reports again.
    std::vector<std::pair<QPointer<QObject>, std::function<bool(double)>>> caps;
    for (const auto& [owner, entry] : m_streams) {
        if (entry.stream.link == link && entry.stream.cap)
            caps.emplace_back(entry.owner, entry.stream.cap);
    }
    int capped = 0;
    // An earlier cap may have deleted this owner.
    for (const auto& [owner, cap] : caps)
        capped += owner && cap(each) ? 1 : 0;
    return capped;
}
