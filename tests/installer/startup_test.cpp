// Start-up: the command line, the load failures, the background window's
// look and the promotion picture, the two ways of opening the wizard.
#include "installer_harness.h"

using namespace platform;
using namespace testpkg;

namespace {

// Fixture for the start-up tests. bg() fetches the background window of the fixture's own session
// through mustWindow. promoPlace() reads the promotion picture's place from that window anew on
// each call, so it shows the layout after the latest resize.
struct Startup : InstallerRun {
    Window& bg() { return session->mustWindow(Background); }
    Place promoPlace() { return bg().get<PictureBox>("PromoPicture").place(); }
};

// Each case builds its own Machine and Session instead of the fixture's run, because the command
// line, the file and its lock differ per case. Every case expects the same outcome: an error box
// with an Ok button, no wizard, a hidden background window, and exit code 1 once Ok is answered.
TEST_F(Startup, FailuresShowTheirMessageAndEndWithExitCodeOne) {
    // A good package with its first byte (the magic number) or its format
    // version (byte 4) changed, and one that ends inside its 8-byte header.
    std::string magic = Package().bytes(), later = Package().bytes();
    // Int32 writes the least significant byte first, so byte 0 is the low byte of the magic and
    // byte 4 is the low byte of the version, which then reads 5, one above the default 4.
    magic[0] = '\xFF';
    later[4] = 5;
    // lock has the machine lock the written file before the session starts. The "short" case stops
    // after four bytes, and "cut in the header" after six; the header is eight bytes long.
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string bytes;
        bool lock;
        const char* message;
    } cases[] = {
        {"no argument", {}, Package().bytes(), false, "命令行错误!"},
        {"two arguments", {PackagePath, "x"}, Package().bytes(), false, "命令行错误!"},
        {"no file", {"C:\\Work\\other.pkg"}, Package().bytes(), false, "数据文件名不存在!"},
        {"locked", {PackagePath}, Package().bytes(), true, "打开数据文件失败!"},
        {"short", {PackagePath}, "\xF8\xF4\xBB\x02", false, "读取或解析数据文件失败!"},
        {"wrong magic", {PackagePath}, magic, false, "读取或解析数据文件失败!"},
        {"later format", {PackagePath}, later, false, "读取或解析数据文件失败!"},
        {"cut in the header", {PackagePath}, Package().bytes().substr(0, 6), false, "读取或解析数据文件失败!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless::Machine m;
        m.arguments = c.args;
        // The package is written even for the command-line cases, so only the arguments decide
        // those. "no file" names a path other than the one written.
        m.writeFile(PackagePath, c.bytes);
        if (c.lock) m.lock(PackagePath);
        headless::Session s(m);
        s.start(installer::InstallerMain);
        // An ASSERT failure inside the loop returns from the whole test, so later cases are
        // skipped.
        ASSERT_NE(s.openBox(), nullptr);
        EXPECT_EQ(s.openBox()->text, c.message);
        EXPECT_EQ(s.openBox()->caption, "错误");
        EXPECT_EQ(s.openBox()->icon, Icon::Error);
        EXPECT_EQ(s.openBox()->buttons, Buttons::Ok);
        EXPECT_EQ(s.window(Wizard), nullptr);
        // The background window exists but is never shown.
        EXPECT_FALSE(s.mustWindow(Background).visible());
        s.answer(Answer::Ok);
        EXPECT_FALSE(s.running());
        EXPECT_EQ(s.exitCode(), 1);
        EXPECT_TRUE(m.fileExists(PackagePath));  // kept after a failed start
    }
}

// A device opened as the package keeps the start-up waiting for as long as
// it stays silent (on Windows a read of a silent COM1 does not return): only
// a path that can name a file on a disk is opened.
TEST_F(Startup, APackagePathThatIsNoFileOnADiskIsNotOpened) {
    // Bare device names (with an extension, or with a space before it), device names inside a
    // folder, device-namespace prefixes, a stream suffix and a folder. Each gets the same
    // open-failure message as a locked file, and devicesOpened stays empty.
    for (const char* path : {"COM1", "com1.pkg", "C:\\Work\\CON", "D:\\Apps\\lpt1 .pkg", "\\\\.\\COM1",
                             "\\\\?\\C:\\Work\\setup.pkg", "C:\\Work\\setup.pkg:stream", "C:\\Work"}) {
        SCOPED_TRACE(path);
        headless::Machine m;
        m.arguments = {path};
        m.writeFile(PackagePath, Package().bytes());
        headless::Session s(m);
        s.start(installer::InstallerMain);
        ASSERT_NE(s.openBox(), nullptr);
        EXPECT_EQ(s.openBox()->text, "打开数据文件失败!");
        EXPECT_TRUE(m.devicesOpened.empty());
        s.answer(Answer::Ok);
        EXPECT_EQ(s.exitCode(), 1);
    }
}

// Placement picks a cell of a 3x3 grid, read row by row. On the default 1024x768 background with a
// 200x100 picture, the columns are at 0, (1024-200)/2 = 412 and 1024-200 = 824, and the rows at 0,
// 334 and 668. So 4 gives (412, 334), and 9 and 10 fall on the last cell, like 8.
TEST_F(Startup, PromotionPictureIsPlacedOnTheGridAfterTheWindowIsShown) {
    struct Case {
        int32_t placement;
        int x, y;
    } cases[] = {{0, 0, 0},     {1, 412, 0},   {2, 824, 0},   {3, 0, 334},   {4, 412, 334},
                 {5, 824, 334}, {6, 0, 668},   {7, 412, 668}, {8, 824, 668}, {10, 824, 668},
                 {9, 824, 668}};
    for (const Case& c : cases) {
        SCOPED_TRACE("placement " + std::to_string(c.placement));
        headless::Machine m;
        m.arguments = {PackagePath};
        Package p;
        p.promoImage = Bitmap(200, 100);
        p.promoPlacement = c.placement;
        m.writeFile(PackagePath, p.bytes());
        headless::Session s(m);
        s.start(installer::InstallerMain);
        // The box is looked up only after start has returned, so the place it holds is the one set
        // once the window is shown.
        auto& promo = s.control<PictureBox>(Background, "PromoPicture");
        EXPECT_TRUE(promo.visible());
        EXPECT_EQ(promo.picture(), p.promoImage);
        Place at = promo.place();
        EXPECT_EQ(at.x, c.x);
        EXPECT_EQ(at.y, c.y);
        // The width and height are the bitmap header's own; the picture is not scaled.
        EXPECT_EQ(at.w, 200);
        EXPECT_EQ(at.h, 100);
    }
}

TEST_F(Startup, SizeChangesMoveThePictureAndStretchTheBackground) {
    Package p;
    p.promoImage = Bitmap(200, 100);
    p.promoPlacement = 4;
    start(p);
    // Placement 4 is the centre cell. The resize runs through onProgramThread, so the size-change
    // handling runs on the program's thread.
    session->onProgramThread([&] { bg().setPlace({0, 0, 100, 50}); });
    // Larger than the client area: centred and cut off on both sides.
    EXPECT_EQ(promoPlace().x, -50);
    // As for x, (100-200)/2 = -50, so y is (50-100)/2 = -25.
    EXPECT_EQ(promoPlace().y, -25);
    // The background label follows the new 100x50 size.
    Place label = bg().get<Label>("BackgroundLabel").place();
    EXPECT_EQ(label.w, 100);
    EXPECT_EQ(label.h, 50);
}

// An empty image and one that starts with "BM" but is not a bitmap. Both leave the picture hidden,
// and its place before and after a resize to 640x480 is the same.
TEST_F(Startup, NoPromotionPictureWhenEmptyOrNotDecodable) {
    for (std::string image : {std::string(), std::string("BMnot a bitmap")}) {
        headless::Machine m;
        m.arguments = {PackagePath};
        Package p;
        p.promoImage = image;
        p.promoPlacement = 0;
        m.writeFile(PackagePath, p.bytes());
        headless::Session s(m);
        s.start(installer::InstallerMain);
        Window& w = s.mustWindow(Background);
        auto& promo = w.get<PictureBox>("PromoPicture");
        EXPECT_FALSE(promo.visible());
        Place before = promo.place();
        s.onProgramThread([&] { w.setPlace({0, 0, 640, 480}); });
        EXPECT_EQ(promo.place().x, before.x);
        EXPECT_EQ(promo.place().y, before.y);
    }
}

// Every case switches the gradient, the picture and the colour on or off with the same stored
// values. The first look that is on decides: gradient, then picture, then colour, then the plain
// form. Only the gradient case expects a non-zero mode (3 here, with gradientStyle 2).
TEST_F(Startup, BackgroundLookFirstMatchWins) {
    struct Case {
        const char* name;
        int32_t gradientOn, pictureOn, colorOn;
        int mode;
        bool picture;
        Color back;
    } cases[] = {
        {"gradient over picture", 1, 1, 1, 3, false, DefaultColor},
        {"picture over colour", 0, 1, 1, 0, true, DefaultColor},
        {"colour", 0, 0, 1, 0, false, Rgb(1, 2, 3)},
        {"form look", 0, 0, 0, 0, false, DefaultColor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless::Machine m;
        m.arguments = {PackagePath};
        Package p;
        p.gradientOn = c.gradientOn;
        p.gradientStyle = 2;
        p.color1 = 0x0000FF, p.color2 = 0x00FF00, p.color3 = 0xFF0000;
        p.backPictureOn = c.pictureOn;
        p.backPicture = Bitmap(4, 4);
        p.backColorOn = c.colorOn;
        p.backColor = static_cast<int32_t>(Rgb(1, 2, 3));
        m.writeFile(PackagePath, p.bytes());
        headless::Session s(m);
        s.start(installer::InstallerMain);
        // dynamic_cast on a reference throws std::bad_cast if the control is not a headless
        // HLabel.
        auto& label = dynamic_cast<headless::HLabel&>(
            s.control<Label>(Background, "BackgroundLabel"));
        EXPECT_EQ(label.gradientMode(), c.mode);
        if (c.mode) {
            // color1 is expected as the gradient's first entry and color3 as its third.
            EXPECT_EQ(label.gradient[0], 0x0000FFu);
            EXPECT_EQ(label.gradient[2], 0xFF0000u);
        }
        EXPECT_EQ(label.backPicture().empty(), !c.picture);
        EXPECT_EQ(label.backColor(), c.back);
    }
}

// captionOn 1 gives the product name followed by " 安装"; otherwise the caption is empty. styleOn 2
// applies no style (0), while styleOn 1 applies the stored style as it is, even 7.
TEST_F(Startup, CaptionAndVisualStyle) {
    struct Case {
        int32_t captionOn, styleOn, style;
        const char* caption;
        int applied;
    } cases[] = {{1, 1, 2, "Demo 安装", 2}, {0, 2, 2, "", 0}, {0, 1, 7, "", 7}};
    for (const Case& c : cases) {
        headless::Machine m;
        m.arguments = {PackagePath};
        Package p;
        p.captionOn = c.captionOn;
        p.visualStyleOn = c.styleOn;
        p.visualStyle = c.style;
        m.writeFile(PackagePath, p.bytes());
        headless::Session s(m);
        s.start(installer::InstallerMain);
        EXPECT_EQ(s.mustWindow(Background).caption(), c.caption);
        EXPECT_EQ(s.services().ui().visualStyle(), c.applied);
    }
}

// The default package has wizardOnly 0: the background covers the 1024x768 screen and is disabled
// behind the wizard, whose caption is the bare product name.
TEST_F(Startup, OwnedModeShowsTheBackgroundBehindAModalWizard) {
    start(Package());
    EXPECT_TRUE(bg().visible());
    EXPECT_FALSE(bg().enabled());
    EXPECT_EQ(bg().place().w, 1024);
    EXPECT_EQ(bg().place().h, 768);
    EXPECT_TRUE(wizard().visible());
    EXPECT_FALSE(wizard().hasMinimizeButton());
    EXPECT_EQ(wizard().caption(), "Demo");
}

// The Yes is queued before the click, so it answers the quit question the Cancel button raises.
// The run then ends with exit code 0 and the package removed.
TEST_F(Startup, AloneModeNeverShowsTheBackgroundAndStillDeletesThePackage) {
    Package p;
    p.wizardOnly = 1;
    start(p);
    EXPECT_FALSE(bg().visible());
    EXPECT_TRUE(wizard().hasMinimizeButton());
    session->queueAnswer(Answer::Yes);
    session->click(Wizard, "CancelButton");
    EXPECT_FALSE(session->running());
    EXPECT_EQ(session->exitCode(), 0);
    EXPECT_FALSE(machine.fileExists(PackagePath));
}

// The offsets are halved with integer division. (1024-480)/2 = 272 and (768-337)/2 = 215, from
// 215.5. Alone on 1280x1024 they give 400 and 343. A screen smaller than the wizard gives 0 rather
// than a negative offset.
TEST_F(Startup, WizardOpensInTheMiddleOfTheScreen) {
    struct Case {
        const char* name;
        int32_t wizardOnly;
        Size screen;
        Place wizard;
    } cases[] = {
        {"over the background window", 0, {1024, 768}, {272, 215, 480, 337}},
        {"alone", 1, {1280, 1024}, {400, 343, 480, 337}},
        {"on a screen smaller than the wizard", 1, {400, 300}, {0, 0, 480, 337}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless::Machine m;
        m.arguments = {PackagePath};
        m.screen = c.screen;
        Package p;
        p.wizardOnly = c.wizardOnly;
        m.writeFile(PackagePath, p.bytes());
        headless::Session s(m);
        s.start(installer::InstallerMain);
        Place at = s.mustWindow(Wizard).place();
        EXPECT_EQ(at.x, c.wizard.x);
        EXPECT_EQ(at.y, c.wizard.y);
        EXPECT_EQ(at.w, c.wizard.w);
        EXPECT_EQ(at.h, c.wizard.h);
    }
}

}  // namespace
