/*
 * A KTHomeBaseCell made with the reuse identifier "CellRight".
 */
#include "content/KTHomeBaseRightCell.h"

KTHomeBaseRightCell::KTHomeBaseRightCell(QWidget* parent) : KTHomeBaseCell(QStringLiteral("CellRight"), parent) {}
