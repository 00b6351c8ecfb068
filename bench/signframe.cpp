// 6. One frame of the sign preview: a 64 KiB message against a 10-byte one on
// the widest matrix, so a frame that grew with the message's length shows.
#include "bench/benchlib.h"

#include "message/message.h"
#include "sign/checks.h"
#include "sign/layout.h"

#include <cstdio>

using namespace bench;

void benchSignFrame(Env &)
{
    const QByteArray data = message::dataBytes(rowsText(kLongMessage * 2, 5)).left(kLongMessage);
    if (message::shownBytes(data).size() != kLongMessage)
        fail("the long message does not reach the sign whole");
    // In the built-in font, the preview's until a font is chosen; laid out
    // once beforehand, as the preview lays a message out once.
    const sign::ShownText longMessage(data);
    const sign::ShownText shortMessage(data.left(10));

    for (const int rows : {8, 16}) {
        const char *label = rows == 8 ? "a" : "b";
        const std::vector<double> ms = mediansMs({10, 21}, {
            {[&](int rep) { signFrames(longMessage, rows, kFrameColumns, kFrames, rep); }},
            {[&](int rep) { signFrames(shortMessage, rows, kFrameColumns, kFrames, rep); }},
        });
        char what[128];
        std::snprintf(what, sizeof what, "6%s one frame, 64 KiB message, %d x %d", label, rows, kFrameColumns);
        line(what, ms[0] / kFrames, 1);
        std::snprintf(what, sizeof what, "6%s %d frames, 64 KiB vs 10 B message", label, kFrames);
        ratioLine(what, ms[0], "10-byte message", ms[1], 1.2);
    }
}
