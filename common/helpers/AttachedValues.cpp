/*
 * Each value is stored as a dynamic Qt property on the object itself, under a fixed key per value,
 * so it lives and dies with that object.
 */
#include "common/helpers/AttachedValues.h"

#include <QObject>

namespace {
const char* const ButtonKey = "111";
const char* const HeightKey = "viewHeight";
} // namespace

// A name that was never set reads as an invalid QVariant, which converts to an empty string.
QString AttachedValues::btnBGImageName(const QObject* button) { return button->property(ButtonKey).toString(); }
void AttachedValues::setBtnBGImageName(QObject* button, const QString& name) { button->setProperty(ButtonKey, name); }
QVariant AttachedValues::viewHeight(const QObject* view) { return view->property(HeightKey); }
void AttachedValues::setViewHeight(QObject* view, const QVariant& height) { view->setProperty(HeightKey, height); }
