// Start-up: the command line, the package, the full-screen background
// window and the end of the program.
#include "installer_main.h"
#include "package_checking.h"
#include "wizard.h"

namespace installer {

using namespace platform;

namespace {

const FormSpec BackgroundForm = {
    .name = "BackgroundWindow",
    .caption = "",
    .place = {0, 0, 800, 600},
    .flags = WindowHidden | NoFrame,
    .controls =
        {
            {.name = "BackgroundLabel", .kind = Kind::Label, .place = {0, 0, 800, 600}},
            {.name = "PromoPicture", .kind = Kind::PictureBox, .flags = Hidden},
            {.name = "PromoCanvas", .kind = Kind::Canvas, .flags = Hidden},
            {.name = "CheckLabel", .kind = Kind::Label, .flags = Hidden | AlignCenter},
        },
};

// The background window and its controls.
struct Background {
    explicit Background(Window& w)
        : window(w),
          BackgroundLabel(w.get<Label>("BackgroundLabel")),
          PromoPicture(w.get<PictureBox>("PromoPicture")),
          PromoCanvas(w.get<Canvas>("PromoCanvas")),
          CheckLabel(w.get<Label>("CheckLabel")) {}
    Window& window;
    Label& BackgroundLabel;
    PictureBox& PromoPicture;
    Canvas& PromoCanvas;
    Label& CheckLabel;  // the package check's progress, while it takes long
};

// The running installer: its state and its windows.
struct Front {
    Installer& app;
    Background background;
    std::unique_ptr<Wizard> wizard;
};

// A gradient's mode numbers count from 1; the package counts its styles
// from 0.
constexpr int GradientModeOfStyle0 = 1;

void DressBackground(Front& front, const StartupLook& look) {
    Background& bg = front.background;
    PackageInfo& p = front.app.package;
    if (look.CaptionOn) bg.window.setCaption(p.ProductName + " 安装");

    Label& label = bg.BackgroundLabel;
    if (look.GradientOn)
        label.setGradient(look.GradientStyle + GradientModeOfStyle0, static_cast<Color>(look.GradientColor1),
                          static_cast<Color>(look.GradientColor2),
                          static_cast<Color>(look.GradientColor3));
    else if (look.BackPictureOn)
        label.setBackPicture(look.BackPicture);
    else if (look.BackColorOn)
        label.setBackColor(static_cast<Color>(look.BackColor));

    std::optional<Size> measured;
    if (p.PromoPlacement >= 0 && !look.PromoImage.empty())
        measured = bg.PromoCanvas.measurePicture(look.PromoImage);
    if (measured) {
        p.PromoWidth = measured->width;
        p.PromoHeight = measured->height;
        PictureBox& promo = bg.PromoPicture;
        Place place = promo.place();
        place.w = p.PromoWidth;
        place.h = p.PromoHeight;
        promo.setPlace(place);
        promo.setPicture(look.PromoImage);
        promo.setVisible(true);
    } else {
        p.PromoPlacement = -1;
    }
}

void LayoutBackground(Front& front);

// Runs once, while the background window is still hidden.
void BackgroundCreated(Front& front) {
    Installer& app = front.app;
    Window& bg = front.background.window;
    Size screen = app.sys.ui().screenSize();
    bg.setPlace({0, 0, screen.width, screen.height});

    std::vector<Text> args = app.sys.processes().arguments();
    if (args.size() != 1) FatalError(app, fatal::CommandLine);
    app.package.PackagePath = args[0];
    // Only a file on a disk is opened: a device could keep the start-up
    // waiting for as long as it stays silent.
    if (!MayNameADiskFile(app.sys.files(), app.package.PackagePath)) FatalError(app, fatal::CannotOpenPackage);

    StartupLook look;
    LoadResult loaded = LoadPackage(app.sys.files(), app.package.PackagePath, app.package, &look,
                                    [&app](const StartupLook& l) {
                                        if (l.VisualStyleOn == 1)
                                            app.sys.ui().setVisualStyle(l.VisualStyle);
                                    });
    switch (loaded) {
        case LoadResult::NotFound: FatalError(app, fatal::PackageNotFound);
        case LoadResult::CannotOpen: FatalError(app, fatal::CannotOpenPackage);
        case LoadResult::BadHeader: FatalError(app, fatal::CannotReadPackage);
        case LoadResult::Loaded: break;
    }

    DressBackground(front, look);
    CheckPackageBeforeWizard(app, bg, front.background.CheckLabel);
    if (look.WizardOnly) {
        front.wizard = OpenWizard(app, bg, true);
    } else {
        bg.show();
        // The size change at the start came before the package was read;
        // place the promotion picture by the loaded values now.
        LayoutBackground(front);
        front.wizard = OpenWizard(app, bg, false);
    }
}

// The promotion picture's place on the background, in a 3 x 3 grid: its
// column and row come from PromoPlacement; 9 and above stand at the
// bottom right.
void LayoutBackground(Front& front) {
    Background& bg = front.background;
    const PackageInfo& p = front.app.package;
    Size client = bg.window.clientSize();
    int w = client.width, h = client.height;
    bg.BackgroundLabel.setPlace({0, 0, w, h});
    if (p.PromoPlacement < 0) return;

    int column = p.PromoPlacement % 3, row = p.PromoPlacement / 3;
    int x = 0, y = 0;
    if (p.PromoPlacement <= 8 && column == 0)
        x = 0;
    else if (p.PromoPlacement <= 8 && column == 1)
        x = static_cast<int>((w - p.PromoWidth) / 2.0);
    else
        x = w - p.PromoWidth;
    if (row == 0)
        y = 0;
    else if (row == 1)
        y = static_cast<int>((h - p.PromoHeight) / 2.0);
    else
        y = h - p.PromoHeight;

    Place place = bg.PromoPicture.place();
    place.x = x;
    place.y = y;
    bg.PromoPicture.setPlace(place);
}

}  // namespace

int InstallerMain(Services& services) {
    Installer app(services);
    Front front{app, Background(services.ui().createWindow(BackgroundForm)), nullptr};
    Window& bg = front.background.window;
    bg.SizeChanged = [&front](int, int) { LayoutBackground(front); };
    bg.Destroying = [&app] { app.sys.files().deleteFile(app.package.PackagePath); };
    BackgroundCreated(front);
    services.ui().runUntilDestroyed(bg);
    return 0;
}

}  // namespace installer
