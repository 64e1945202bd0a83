// The live window's two saves: "as BMP" writes the picture on screen now, "LiveGrabbed"
// writes the frame held for the TIFF save. Both ask for the file while the window is
// busy, so a close asked for meanwhile waits for the dialog.

#include "live/CFinderFrame.h"

#include "camlib/PixelFormats.h"
#include "core/FrameHost.h"
#include "core/Prompts.h"
#include "core/WaitCursor.h"
#include "live/CImageView.h"
#include "live/SaveBitmap.h"
#include "live/StagedFile.h"
#include "live/TiffWriter.h"
#include "windows/BusyScope.h"

#include <QDir>
#include <mutex>

namespace {

// Marked for translation in the live window's context.
const char* const SaveFailedText = QT_TRANSLATE_NOOP("CFinderFrame", "Failed to save the grabbed frame!");
const char* const YuvRefusedText =
    QT_TRANSLATE_NOOP("CFinderFrame", "Sorry, YUV formated frame cannot be saved.");
const char* const SaveCaption = QT_TRANSLATE_NOOP("CFinderFrame", "Save As");
const char* const BitmapFilter = QT_TRANSLATE_NOOP("CFinderFrame", "BMP Files (*.bmp)");
const char* const TiffFilter = QT_TRANSLATE_NOOP("CFinderFrame", "TIFF Files (*.tif)");
const char* const BitmapSuffix = "bmp";
const char* const TiffSuffix = "tif";
const char* const SnapshotPrefix = "NEW";

bool IsYuv(uint32_t format)
{
    const camlib::PixelFormatInfo* info = camlib::FindPixelFormat(format);
    return info && info->family == camlib::FormatFamily::Yuv;
}

// Asks for the file and writes the frame; the text of what went wrong, or none.
const char* SaveTiff(Prompts& prompts, QWidget* parent, const camlib::FrameRecord& frame)
{
    if (IsYuv(frame.format))
        return YuvRefusedText;
    const QString path = prompts.AskSaveFileName(parent, CFinderFrame::tr(SaveCaption), QString(),
                                                 CFinderFrame::tr(TiffFilter), TiffSuffix);
    if (path.isEmpty())
        return nullptr;
    const WaitCursor wait;
    return WriteTiffFrame(path, frame) ? nullptr : SaveFailedText;
}

} // namespace

void CFinderFrame::OnFrameGrabbed(camlib::FrameRecord* frame)
{
    // A frame grabbed just before the window began to close asks nothing of the user: no
    // dialog belongs to a window that is going.
    if (m_closing) {
        ReturnGrabbedFrame(frame);
        return;
    }
    const BusyScope busy(*this);
    if (const char* failure = SaveTiff(Host().GetPrompts(), this, *frame))
        ReportError(tr(failure), 0);
    ReturnGrabbedFrame(frame);
}

void CFinderFrame::OnSaveBitmap()
{
    // The picture is written out before the dialog opens: what is saved is what was on
    // screen when the command was chosen, whatever frames arrive meanwhile.
    StagedFile snapshot(QDir::tempPath(), SnapshotPrefix);
    if (!snapshot.IsOpen())
        return;
    {
        const WaitCursor wait;
        const DisplayImage noPicture;
        const std::scoped_lock lock(Lock());
        if (!SaveBitmap(snapshot.File(), View() ? View()->Image() : noPicture))
            return;
    }
    const BusyScope busy(*this);
    const QString path =
        Host().GetPrompts().AskSaveFileName(this, tr(SaveCaption), QString(), tr(BitmapFilter), BitmapSuffix);
    if (path.isEmpty())
        return;
    const WaitCursor wait;
    snapshot.MoveTo(path);
}
