#pragma once

#include <QString>
#include <QVariant>

class QObject;

// Values kept beside an object: a button's background image name and a view's
// height, used by the chat input. Setting one sends the object a dynamic
// property change event.
class AttachedValues {
public:
    static QString btnBGImageName(const QObject* button);
    static void setBtnBGImageName(QObject* button, const QString& name);
    static QVariant viewHeight(const QObject* view);
    static void setViewHeight(QObject* view, const QVariant& height);
};
