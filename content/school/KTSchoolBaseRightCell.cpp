/*
 * Registers this cell under "CellRight", the identifier the grid dequeues for even items.
 */
#include "content/school/KTSchoolBaseRightCell.h"

KTSchoolBaseRightCell::KTSchoolBaseRightCell(QWidget* parent)
    : KTSchoolBaseLeftCell(QStringLiteral("CellRight"), parent)
{
}
