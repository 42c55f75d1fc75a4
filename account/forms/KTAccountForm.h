#pragma once

#include "common/helpers/ColorExtensions.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

namespace kit {
class Button;
class ImagePickerController;
class ImagePickerControllerDelegate;
class Label;
class TableView;
class TableViewDataSource;
class TableViewDelegate;
class TextField;
class TextFieldDelegate;
class View;
class ViewController;
}
class JXTimerButton;

// Pieces the account screens build alike.
namespace KTAccountForm {

// The account screens' background.
inline QColor background() { return QColor(243, 248, 252); }
// The theme colour of code buttons and the binding screen's buttons.
inline QColor theme() { return ColorExtensions::themeColor(); }

// A rounded-rect field with the screen as delegate, a clear button while
// editing and left-aligned text.
kit::TextField* roundedField(const QString& placeholder, kit::TextFieldDelegate* delegate,
                             bool secure = false);
// The main button: white title in the 16-point font over "nav" stretched
// from its centre; corner radius 5 (0 for square corners), clipped.
kit::Button* mainButton(const QString& title, double cornerRadius = 5);
// A code button in the theme colour, corner radius 5, clipped.
JXTimerButton* codeButton(const QString& title, double fontSize);
// A button in the theme colour, corner radius 5, clipped, white title.
kit::Button* themeButton(const QString& title);

// The phone-binding screens' grey hint "绑定手机号可以增强账号安全性" at the
// top of `view`, added to it.
kit::Label* addBindingHint(kit::View* view);

// A plain table without separators over the whole of `screen`'s view,
// following its size, added to it.
kit::TableView* screenTable(kit::ViewController* screen, kit::TableViewDataSource* dataSource,
                            kit::TableViewDelegate* delegate);

// The photo sheet over `screen`: "相机" (where the device has no camera, the
// alert "对不起" / "手机暂不支持"), "从相册中选择" and "取消". A source makes
// a picker that lets the user crop the picture, with `delegate` as its
// delegate and that source, and presents it from `screen`, animated, once
// the sheet has gone; the presenter owns it and deletes it once it is
// dismissed. `shown` is pointed at it.
void showPhotoSheet(kit::ViewController* screen, kit::ImagePickerControllerDelegate* delegate,
                    QPointer<kit::ImagePickerController>* shown);

// Presents `screen` as the root of a new navigation controller, not animated
// (both deleted when the presentation is refused).
void presentInNavigation(kit::ViewController* presenter, std::unique_ptr<kit::ViewController> screen);

// The close of a two-step flow after success: a 1-second animation that
// shows the success message; then the first step's navigation controller
// (the presenter of `secondStep`) goes transparent and its own presenter
// dismisses both steps at once, not animated.
void closeBothSteps(kit::ViewController* secondStep, const QString& message);

} // namespace KTAccountForm
