// The product labels shared by the splash window and the about box: caption, "Version" with the
// version below it, and the build date.
#pragma once

class QLabel;
class QWidget;

namespace app {

struct BrandLabels {
    QLabel *caption = nullptr;
    QLabel *versionLabel = nullptr;
    QLabel *version = nullptr; // "lblVersion"
    QLabel *build = nullptr;   // "lblBuild": "Built: " and the program file's date

    // Creates the labels as children of parent, in white on the window's dark picture.
    static BrandLabels create(QWidget *parent);
};

} // namespace app
