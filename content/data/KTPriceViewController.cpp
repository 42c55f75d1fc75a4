/*
 * Sets up the three-page quote screen. Pages are built first, because the content area and the
 * title bar both read the child pages.
 */
#include "content/data/KTPriceViewController.h"

KTPriceViewController::KTPriceViewController(QObject* parent)
    : KTQuotePages(Layout{{QStringLiteral("期货"), QStringLiteral("股票"), QStringLiteral("贵金属")}, 0, 40, true, false},
                   parent)
{
}

void KTPriceViewController::viewDidLoad()
{
    setupscroller();
    setupContentView();
    setupPersonal();
    settitle();
}
