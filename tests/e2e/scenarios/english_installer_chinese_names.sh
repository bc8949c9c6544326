# A package whose product, folder and file names are Chinese, installed on a
# Windows whose language is English (code page 1252) and on a Chinese one
# (936): the English run shows the Chinese captions, texts and paths, puts
# the files under their Chinese names and writes uninstall.ini with the same
# bytes as the Chinese run; uninstall.exe reads it back and removes it all.
source "$E2E_DIR/installer/installer.sh"
locale -a 2>/dev/null | grep -qi '^en_US\.utf-\?8$' || skip "the en_US.UTF-8 locale is missing (scripts/setup)"
SAMPLE_DIR=$ROOT/companions/pkgbuild/sample
PRODUCT="称重管理系统"
DEST="$(drive_c)/Program Files/$PRODUCT"

# The manifest and the texts are GBK, as pkgbuild reads them.
M=$WORK/$SCENARIO-manifest && mkdir -p "$M"
cp -a "$SAMPLE_DIR/bin" "$SAMPLE_DIR/docs" "$SAMPLE_DIR/promo.bmp" "$M/"
gbk() { iconv -f UTF-8 -t GBK >"$1"; }
printf '称重管理系统许可协议\r\n\r\n本软件可以自由安装、复制和删除。\r\n' | gbk "$M/license.txt"
printf '称重管理系统\r\n\r\n主程序、一个组件和一个说明书文件夹。\r\n' | gbk "$M/readme.txt"
sed -e "s/^ProductName .*/ProductName       = $PRODUCT/" -e "s/^DefaultFolder .*/DefaultFolder     = $PRODUCT/" \
    -e '/^\[menu\]/,$d' "$SAMPLE_DIR/demo.manifest" >"$M/demo.manifest.utf8"
cat >>"$M/demo.manifest.utf8" <<EOF
[menu]
folder   = $PRODUCT
shortcut = $PRODUCT\\参数设置 | 配置.ini

[files]
main      = bin/demo.exe | 称重管理.exe
component = bin/gauge.ocx | 仪表.ocx | DemoGauge#sample component
file      = bin/demo.ini | 配置.ini

[tree]
folder = 说明书
file   = docs/index.txt | 说明书\\目录.txt
file   = docs/guide/weighing.txt | 说明书\\称重指南.txt
EOF
gbk "$M/demo.manifest" <"$M/demo.manifest.utf8"
cp "$M/demo.manifest.utf8" "$SCENARIO_ART/demo.manifest"

# One installation in LOCALE, into a folder of its own for the package and
# the uninstaller; ARTIFACTS names its screenshots (none when empty).
BIN=$WORK/$SCENARIO-bin && mkdir -p "$BIN"
cp "$INSTALLER" "$SETUP_DLL" "$BIN/"
snap() { [ -n "$SHOTS" ] && sleep 0.3 && shot "$SHOTS$1" "${2:-WizardWindow}"; return 0; }
install_in() {  # locale shots-prefix code-page
  export LC_ALL=$1
  SHOTS=$2
  local src=$WORK/$SCENARIO-src-$1
  rm -rf "$src" && mkdir -p "$src"
  cp "$UNINSTALL" "$src/"
  make_package "$M/demo.manifest" "$src/demo.pkg" || finish
  expect_eq "code page in $1" "$3" "$(drv codepage)"
  APP_CWD=$src app_start "$BIN/installer.exe" demo.pkg
  must drv wait-window WizardWindow 30000
  expect_eq "wizard caption" "$PRODUCT" "$(drv caption WizardWindow)"
  expect_eq "background caption" "$PRODUCT 安装" "$(drv caption BackgroundWindow)"
  page Welcome WelcomeLabel && snap 0_background "" && snap 1_welcome
  expect_text WizardWindow WelcomeLabel "Welcome the use“${PRODUCT}”software！"
  must drv click WizardWindow NextButton
  page Licence LicenseEdit
  expect_eq "licence" "$(iconv -f GBK -t UTF-8 "$M/license.txt" | tr -d '\r')" \
    "$(drv text WizardWindow LicenseEdit | tr -d '\r')"
  must drv click WizardWindow AcceptRadio
  wait_enabled WizardWindow NextButton
  snap 2_licence
  must drv click WizardWindow NextButton
  page Readme ReadmeEdit && snap 3_readme
  must drv click WizardWindow NextButton
  page "Setup path" PathEdit && snap 4_path
  expect_text WizardWindow PathEdit "C:\\Program Files\\$PRODUCT"
  must drv click WizardWindow NextButton
  page Prepare StartSetupLabel && snap 5_prepare
  must drv click WizardWindow NextButton
  drv wait-text WizardWindow CancelButton "Finish(&F)" 60000 >/dev/null || fail "the setup did not finish"
  page Information SuccessLabel
  expect_text WizardWindow SuccessLabel "“${PRODUCT}”Have already been successfully setup。"$'\n\n'"Press“Finish”end setup program。"
  sleep 1 && drv raise WizardWindow && snap 6_information
  must drv click WizardWindow CancelButton
  app_wait_exit 30
}

# uninstall.exe from the installation folder, every question answered yes.
uninstall_in() {  # locale shots-prefix code-page
  export LC_ALL=$1
  BOX_SHOTS=$2
  uninstall_all "$DEST" uninstall_box || { fail "$1: left behind: $(find "$DEST")"; return; }
  note "$1: the installation folder removed"
}
uninstall_box() {  # number box
  note "uninstall box: $(echo "$2" | tr '\n' ' ')"
  [ -n "$BOX_SHOTS" ] && shot "${BOX_SHOTS}uninstall_$1" box
  return 0
}

# On a Chinese Windows: the record to compare with.
install_in zh_CN.UTF-8 "" 936
[ -f "$DEST/uninstall.ini" ] || { fail "zh_CN: no uninstall.ini"; finish; }
cp "$DEST/uninstall.ini" "$SCENARIO_ART/uninstall.zh_CN.ini"
uninstall_in zh_CN.UTF-8 ""
server_down  # each language with a Wine server of its own

# On an English one.
install_in en_US.UTF-8 en_ 1252
for pair in "称重管理.exe:bin/demo.exe" "仪表.ocx:bin/gauge.ocx" "配置.ini:bin/demo.ini" \
            "说明书/目录.txt:docs/index.txt" "说明书/称重指南.txt:docs/guide/weighing.txt"; do
  installed=${pair%%:*} source=${pair#*:}
  if cmp -s "$SAMPLE_DIR/$source" "$DEST/$installed"; then note "installed $installed"
  else fail "$installed is missing or differs from $source"; fi
done
(cd "$DEST" && find . | sort) >"$SCENARIO_ART/installed-files.txt"
if [ -f "$DEST/uninstall.ini" ]; then
  cp "$DEST/uninstall.ini" "$SCENARIO_ART/uninstall.en_US.ini"
  if cmp -s "$SCENARIO_ART/uninstall.zh_CN.ini" "$DEST/uninstall.ini"; then
    note "uninstall.ini: the same $(wc -c <"$DEST/uninstall.ini") bytes as on a Chinese Windows"
  else
    fail "uninstall.ini differs from the Chinese run's: $(cmp "$SCENARIO_ART/uninstall.zh_CN.ini" "$DEST/uninstall.ini")"
  fi
  grep -qF "$(printf 'InstallDir=C:\\Program Files\\%s' "$PRODUCT" | iconv -f UTF-8 -t GBK)" "$DEST/uninstall.ini" ||
    fail "uninstall.ini does not name the Chinese folder in GBK"
else
  fail "en_US: no uninstall.ini"
fi
uninstall_in en_US.UTF-8 en_
