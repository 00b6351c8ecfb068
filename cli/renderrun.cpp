#include "renderrun.h"

#include "cli/checkrun.h"
#include "cli/exportrun.h"
#include "cli/fontrun.h"
#include "files/outputfile.h"
#include "message/message.h"
#include "render/gif.h"

#include <csignal>
#include <limits>

namespace cli {

int runRender(const CommandLine &command)
{
    // Inherited as ignored or not, a broken pipe ends the run as it ends cat.
    std::signal(SIGPIPE, SIG_DFL);
    // The font first: a font that cannot be read names the font file.
    font::FontRead read;
    if (const int status = readChosenFont(command, read))
        return status;
    const font::SignFont font(read.font, command.codePage, command.firstRow);
    return runOnCheckedText(command, font, std::numeric_limits<qsizetype>::max(), [&](const QByteArray &text, qsizetype) {
        const sign::ShownText shown(message::shownBytes(message::dataBytes(text)), font);
        render::writeSignGif(shown, command.look, files::OutputTarget::argument(command.output));
    });
}

} // namespace cli
