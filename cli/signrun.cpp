#include "signrun.h"

#include "cli/exportrun.h"
#include "cli/fontrun.h"
#include "files/outputfile.h"
#include "sign/signheader.h"

#include <csignal>

namespace cli {

int runSignExport(const CommandLine &command)
{
    // Inherited as ignored or not, a broken pipe ends the run as it ends cat.
    std::signal(SIGPIPE, SIG_DFL);
    return runReportingErrors(command, command.output, [&] {
        files::OutputFile out(files::OutputTarget::argument(command.output));
        out.write(sign::signHeader(command.signSetup, headerFileName(command.output)));
        out.commit();
    });
}

} // namespace cli
