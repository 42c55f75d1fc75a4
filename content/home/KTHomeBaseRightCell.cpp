/*
 * Same tile as KTHomeBaseCell, registered under the reuse identifier "CellRight".
 */
#include "content/home/KTHomeBaseRightCell.h"

KTHomeBaseRightCell::KTHomeBaseRightCell(QWidget* parent) : KTHomeBaseCell(QStringLiteral("CellRight"), parent) {}
