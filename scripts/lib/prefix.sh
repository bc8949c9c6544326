# A virtual display when there is none, and the making of a Wine prefix
# whose COM ports are all taken, so that only ports mapped on purpose
# (link_com) reach a program (sourced through scripts/lib/wine.sh).

# start_display LOGFILE: starts Xvfb on a free display when DISPLAY is unset;
# sets XVFB_PID (empty when a display was already there).
start_display() {
  XVFB_PID=
  [ -n "${DISPLAY:-}" ] && return 0
  local n=91
  while [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ]; do n=$((n + 1)); done
  Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >"$1" 2>&1 &
  XVFB_PID=$!
  export DISPLAY=:$n
  for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done
}

# The end of what start_display started.
stop_display() {
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
  XVFB_PID=
  return 0
}

# The environment every Wine process of a run shares.
wine_environment() {
  export WINEDEBUG=-all LC_ALL=zh_CN.UTF-8
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
}

# make_prefix PREFIX LOGFILE. Wine gives the machine's serial devices the
# first COM numbers left free in HKLM\Software\Wine\Ports; with COM1..COM255
# marked absent there, a real device can only become COM256, out of every
# program's reach.
make_prefix() {
  local prefix=$1 log=$2 reg=$1.ports.reg
  WINEPREFIX=$prefix wineboot -i >"$log" 2>&1
  {
    printf 'REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Wine\\Ports]\r\n'
    for i in $(seq 1 255); do printf '"COM%d"=""\r\n' "$i"; done
    # No window manager runs on the display: Wine draws the window frames.
    printf '\r\n[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\r\n"Managed"="N"\r\n'
  } >"$reg"
  WINEPREFIX=$prefix wine regedit /S "$(WINEPREFIX=$prefix winepath -w "$reg")" >>"$log" 2>&1
  WINEPREFIX=$prefix wineserver -w
  rm -f "$prefix"/dosdevices/com* "$reg"
  prefix_fonts "$prefix" >>"$log" 2>&1
}

# link_com N DEVICE: maps COM N of the prefix to a device (a pseudo-terminal).
# Only before the prefix's first Wine process: the mapping is read at start.
link_com() {
  grep -q "^\"COM$1\"=\"\"" "$WINEPREFIX/system.reg" || { fail "COM$1 is not free in the prefix"; return 1; }
  sed -i "s|^\"COM$1\"=\"\"|\"COM$1\"=\"$2\"|" "$WINEPREFIX/system.reg"
}

# build_shim DIR: the modem-line shim for pseudo-terminals (LD_PRELOAD of the
# Windows programs that talk to one); sets E2E_SHIM. Built for the 64-bit
# and the 32-bit half of Wine: the loader picks the one of its own class
# through $LIB (lib/<multiarch> on Debian).
build_shim() {
  local bits arch
  for bits in 64 32; do
    arch=$(gcc -m$bits -print-multiarch) && mkdir -p "$1/shim/lib/$arch" &&
      gcc -m$bits -shared -fPIC -O2 -o "$1/shim/lib/$arch/modem_shim.so" "$WINE_LIB/../../tests/e2e/shim/modem_shim.c" -ldl ||
      return 1
  done
  export E2E_SHIM="$1/shim/\$LIB/modem_shim.so"
}

# prefix_fonts PREFIX: the faces of a Chinese Windows from the Song and Hei
# fonts of this machine (fonts-arphic-uming, fonts-wqy-zenhei,
# fonts-wqy-microhei): 宋体/SimSun is AR PL UMing, 黑体/SimHei WenQuanYi Zen Hei,
# 微软雅黑 WenQuanYi Micro Hei. The dialog fonts (MS Shell Dlg is SimSun, MS
# Shell Dlg 2 is Tahoma in Wine's Chinese setting) and the faces Wine draws
# captions and message boxes with carry the Chinese characters through font
# links to the same files, as an English Windows with the Chinese fonts
# installed links them to SimSun and Microsoft YaHei.
# Marlett (fonts-wine), which draws the caption buttons, goes into the
# prefix's Fonts folder as a link: this Wine does not load the fonts of its
# data folder, and without Marlett the buttons show the letters "0 1 r".
# Its Tahoma stays out: with it, the captions of an English Windows show
# boxes for their Chinese characters; without it they take a face that has
# them.
prefix_fonts() {
  local prefix=$1 reg=$1.fonts.reg face links=
  mkdir -p "$prefix/drive_c/windows/Fonts"
  local marlett=/usr/share/wine/fonts/marlett.ttf
  [ -f "$marlett" ] || echo "prefix_fonts: $marlett is missing (fonts-wine: scripts/setup)" >&2
  ln -sfn "$marlett" "$prefix/drive_c/windows/Fonts/" || return 1
  local song="AR PL UMing CN" hei="WenQuanYi Zen Hei" yahei="WenQuanYi Micro Hei"
  # A REG_MULTI_SZ value in a .reg file: its UTF-16 bytes in hex.
  links=$(printf 'uming.ttc,%s\0wqy-microhei.ttc,%s\0wqy-zenhei.ttc,%s\0\0' "$song" "$yahei" "$hei" |
    iconv -f UTF-8 -t UTF-16LE | od -An -v -tx1 | tr -s ' \n' ',' | sed 's/^,//; s/,$//')
  {
    printf 'Windows Registry Editor Version 5.00\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
    for face in 宋体 SimSun 新宋体 NSimSun; do printf '"%s"="%s"\r\n' "$face" "$song"; done
    for face in 黑体 SimHei; do printf '"%s"="%s"\r\n' "$face" "$hei"; done
    for face in 微软雅黑 "Microsoft YaHei" "Microsoft YaHei UI"; do printf '"%s"="%s"\r\n' "$face" "$yahei"; done
    printf '\r\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink]\r\n'
    for face in Tahoma "Microsoft Sans Serif" "Lucida Sans Unicode" "Segoe UI" Arial "Times New Roman" \
                "MS Shell Dlg" "MS Shell Dlg 2"; do
      printf '"%s"=hex(7):%s\r\n' "$face" "$links"
    done
  } | iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } >"$reg"
  WINEPREFIX=$prefix wine regedit /S "$(WINEPREFIX=$prefix winepath -w "$reg")" &&
    WINEPREFIX=$prefix wineserver -w
  local rc=$?
  rm -f "$reg"
  return $rc
}
