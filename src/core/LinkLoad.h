#pragma once
// The GigE Vision streams that come in over each network interface of this host, as their live
// views report them twice a second: what they bring, against what the link carries, and how
// each is capped when the user shares a link among them. Kept by the main frame for every
// window; only the window thread uses it.

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class LinkLoad {
public:
    struct Stream {
        std::string link;      // the interface's name
        int64_t linkMbps = -1; // its speed, -1 when it does not tell
        double bytesPerSecond = 0;
        // Caps the stream's camera at that many bytes a second; false when it cannot.
        std::function<bool(double bytesPerSecond)> cap;
    };
    struct Sum {
        int streams = 0;
        double bytesPerSecond = 0;
        int64_t linkMbps = -1;
    };

    // `owner` (its live view) stands for the stream until Forget, or until it is deleted.
    void Report(QObject* owner, Stream stream);
    void Forget(QObject* owner);
    Sum On(const std::string& link);
    // Caps every stream on the link at an equal share of what it carries, with room for the
    // headers; how many took their cap.
    int Share(const std::string& link);

    // Of a link's speed, the share streams may take together: the rest is headers and gaps.
    static constexpr double UsableShare = 0.9;
    static double BytesPerSecond(int64_t linkMbps) { return double(linkMbps) * 125000.0; }

private:
    struct Entry {
        QPointer<QObject> owner;
        Stream stream;
    };
    // Takes out the streams whose owner is gone without a word.
    void Prune();

    std::map<QObject*, Entry> m_streams;
};
