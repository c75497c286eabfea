# startup_wizard_off.sh: sourced by the end-to-end scripts that start the real zelvoran
# in a fresh home to look at something other than the import wizard, which start-up
# opens over a new project while ImportWizardOnStartup is on (the default):
# zv_startup_wizard_off HOME stores the option off in that home.
zv_startup_wizard_off() {
  mkdir -p "$1/config"
  printf 'Zelvoran Registry 1\n\n[Software\\Vornix Applications\\Zelvoran\\OptionsSetting]\n"ImportWizardOnStartup"="0"\n' \
    >"$1/config/user.reg"
}
