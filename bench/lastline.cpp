// 2. The lookups every Enter does: Count() and the last row.
#include "bench/benchlib.h"

#include "editor/memo.h"
#include "editor/textload.h"

#include <cstdio>

using namespace bench;

// Loads each message, then times asking for the row count and fetching the last row. One Count()
// runs before the timing starts, so the work of the first call after a load stays out of the
// median.
void benchLastLine(Env &env)
{
    TMemo &memo = env.memo;
    for (const Message &m : env.messages) {
        loadText(memo, m.text);
        memo.Lines->Count();
        const double ms = mediansMs({5, 101}, {{[&](int) {
            const int n = memo.Lines->Count();
            sink(quint64(memo.Lines->Get(n - 1).size()));
        }}})[0];
        char what[128];
        std::snprintf(what, sizeof what, "2%s Count() + Get(Count()-1), %s", m.label, m.kind);
        line(what, ms, 2);
    }
}
