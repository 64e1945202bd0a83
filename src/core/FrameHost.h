#pragma once
// What a per-camera window needs of the main frame: where to send its notices, the MDI
// area it lives in, and the prompts.

class Prompts;
class QMdiArea;
class QObject;

class FrameHost {
public:
    virtual ~FrameHost() = default;
    virtual QObject* MessageTarget() = 0;
    virtual QMdiArea* MdiArea() = 0;
    virtual Prompts& GetPrompts() = 0;
};
