#include "exportrun.h"

#include "files/textread.h"
#include "hexfile/hexexport.h"
#include "message/error.h"
#include "message/message.h"

#include <csignal>
#include <cstdio>

int RunExport(const CommandLine &command, const RowLayout &layOutRows)
{
    try {
        const QByteArray text = command.file == "-" ? ReadStandardInput() : ReadTextFile(command.file);
        const bool toStandardOutput = command.output == "-";
        const OutputTarget target = toStandardOutput ? OutputTarget::standardOutput()
                                                     : OutputTarget::named(command.output);
        // A reader that goes away makes the write fail with an error, not a signal.
        if (toStandardOutput)
            std::signal(SIGPIPE, SIG_IGN);
        const QByteArray data = message::dataBytes(text);
        // Refused before any row is laid out.
        message::checkFitsHexFile(message::neededBytes(data.size()));
        if (command.recordBytes > 0)
            ExportHexInRecords(data, target, command.recordBytes);
        else
            ExportHexRows(layOutRows(text, command.textWidth), target);
        return 0;
    } catch (...) {
        std::fprintf(stderr, "%s\n", message::withFullStop(message::currentErrorText()).toLocal8Bit().constData());
        return 1;
    }
}
