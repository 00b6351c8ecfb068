#include "exportrun.h"

#include "editor/textload.h"
#include "export/hexexport.h"
#include "vcl/forms.h"

#include <csignal>
#include <cstdio>

int RunExport(const CommandLine &command, const RowLayout &layOutRows)
{
    try {
        const AnsiString text = command.file == "-" ? ReadStandardInput() : ReadTextFile(command.file);
        const bool toStandardOutput = command.output == "-";
        const OutputTarget target = toStandardOutput ? OutputTarget::standardOutput()
                                                     : OutputTarget::named(command.output);
        // A reader that goes away makes the write fail with an error, not a signal.
        if (toStandardOutput)
            std::signal(SIGPIPE, SIG_IGN);
        layOutRows(text, command.textWidth, [&](TStrings &rows) { ExportHex(rows, target); });
        return 0;
    } catch (...) {
        std::fprintf(stderr, "%s\n", ExceptionText().toLocal8Bit().constData());
        return 1;
    }
}
