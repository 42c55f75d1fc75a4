#pragma once

#include "common/banners/JXBanerDelegate.h"
#include "platform/ui/view/View.h"

#include <QPointer>

class JXBaner;

// The hot list's header: the banner strip. Made once per hot list; on
// creation it asks for the banner list once and fills the strip from it.
// A tap on a banner has no effect.
class KTHomeBaseView : public kit::View, public JXBanerDelegate {
    Q_OBJECT
public:
    explicit KTHomeBaseView(const QRectF& frame, QWidget* parent = nullptr);

    JXBaner* baner();
    void setupHeaderView();

    void banerDidSelect(JXBaner* baner, const JXBanerModel& model) override;

protected:
    void layoutSubviews() override;

private:
    QPointer<JXBaner> baner_;
};
