#pragma once
// Shared by the sign tests: which columns of a frame show anything.

#include "sign/matrix.h"

#include <QList>

// The columns with at least one lit dot, left to right.
inline QList<int> litColumns(const sign::Matrix &m)
{
    QList<int> lit;
    for (int c = 0; c < m.columns; ++c)
        for (int r = 0; r < m.rows; ++r)
            if (m.lit(r, c)) {
                lit << c;
                break;
            }
    return lit;
}
