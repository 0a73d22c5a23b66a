#!/usr/bin/env python3
"""Writes the WiX source of Morvex's Windows Installer package, for wixl (msitools):

    python3 packaging/windows/make-msi.py STAGE VERSION ICON OUT.wxs

STAGE is the folder the ZIP holds (the programs, their DLLs and plug-ins, qt.conf, LEEME.txt);
every file in it is installed, in the same folders, into the user's own programs folder
(%LOCALAPPDATA%\\Programs\\Morvex): a per-user installation that needs no administrator. A
shortcut in the user's Start menu starts morvex.exe there with ICON; the installed-programs list
shows the version and the publisher and offers the uninstaller.

The uninstaller removes what was installed and nothing else: the incident files the program
writes beside itself (Morvex_datos.dat, the picture archive, the bundles) and its settings in the
registry stay, and so does the folder while it holds them. A package of a higher version
replaces an installed one (a major upgrade: the same upgrade code), keeping those files too.

Component codes are derived from each file's path, so a file keeps its code from one version to
the next, as Windows Installer's component rules ask; each component's key is a value of its own
under HKEY_CURRENT_USER\Software\Morvex\Instalacion, as it asks of a per-user installation
(the uninstaller removes them).
"""

import os
import sys
import uuid
from xml.sax.saxutils import quoteattr

# Never change: Windows Installer finds the installed Morvex of any version by it.
UPGRADE_CODE = "{6A1C5E2B-9D47-4F0B-8E3A-2B7C1D9F4E60}"
COMPONENT_NAMESPACE = uuid.UUID("3f1d7a52-8c0e-4b6a-9d21-5e4f7b8a0c13")
PUBLISHER = "Morvex"
# Where the shortcut's and the uninstaller's own registry value lives (beside the program's
# settings, which are in HKEY_CURRENT_USER\Software\Morvex\<application> and are not touched).
INSTALL_KEY = r"Software\Morvex\Instalacion"


def guid(*parts):
    return "{%s}" % str(uuid.uuid5(COMPONENT_NAMESPACE, "/".join(parts).lower())).upper()


def ident(prefix, path):
    # Identifiers: letters, digits, "_" and "."; at most 72 characters, unique by a hash.
    clean = "".join(c if c.isalnum() or c in "_." else "_" for c in path)
    tag = uuid.uuid5(COMPONENT_NAMESPACE, path.lower()).hex[:8]
    return "%s_%s_%s" % (prefix, clean[:40], tag)


def main():
    if len(sys.argv) != 5:
        sys.exit("usage: make-msi.py STAGE VERSION ICON OUT.wxs")
    stage, version, icon, out = sys.argv[1:]
    stage = os.path.abspath(stage)
    # wixl looks for every source file relative to the folder of the .wxs file.
    base = os.path.dirname(os.path.abspath(out))
    if not os.path.isfile(os.path.join(stage, "morvex.exe")):
        sys.exit("%s holds no morvex.exe" % stage)
    components = []
    lines = []

    def folder(rel, depth):
        pad = "  " * depth
        here = os.path.join(stage, rel)
        for name in sorted(os.listdir(here)):
            path = os.path.join(here, name)
            relpath = os.path.join(rel, name) if rel else name
            if os.path.islink(path):
                sys.exit("%s is a link" % path)
            if os.path.isdir(path):
                lines.append("%s<Directory Id=%s Name=%s>" % (pad, quoteattr(ident("dir", relpath)), quoteattr(name)))
                folder(relpath, depth + 1)
                # An emptied folder goes with the program.
                cid = ident("rmdir", relpath)
                lines.append("%s  <Component Id=%s Guid=%s>" % (pad, quoteattr(cid), quoteattr(guid("rmdir", relpath))))
                lines.append("%s    <RegistryValue Root=\"HKCU\" Key=%s Name=%s Type=\"integer\" Value=\"1\" KeyPath=\"yes\"/>"
                             % (pad, quoteattr(INSTALL_KEY), quoteattr("carpeta " + relpath.replace(os.sep, "\\"))))
                lines.append("%s    <RemoveFolder Id=%s On=\"uninstall\"/>" % (pad, quoteattr(ident("rm", relpath))))
                lines.append("%s  </Component>" % pad)
                components.append(cid)
                lines.append("%s</Directory>" % pad)
            elif os.path.isfile(path):
                cid = ident("c", relpath)
                lines.append("%s<Component Id=%s Guid=%s>" % (pad, quoteattr(cid), quoteattr(guid("file", relpath))))
                lines.append("%s  <File Id=%s Name=%s Source=%s/>"
                             % (pad, quoteattr(ident("f", relpath)), quoteattr(name), quoteattr(os.path.relpath(path, base))))
                # A per-user component's key is a value under HKEY_CURRENT_USER, as Windows
                # Installer asks of files in a user's profile.
                lines.append("%s  <RegistryValue Root=\"HKCU\" Key=%s Name=%s Type=\"integer\" Value=\"1\" KeyPath=\"yes\"/>"
                             % (pad, quoteattr(INSTALL_KEY), quoteattr(relpath.replace(os.sep, "\\"))))
                lines.append("%s</Component>" % pad)
                components.append(cid)
            else:
                sys.exit("%s is neither a file nor a folder" % path)

    folder("", 5)
    files = "\n".join(lines)
    refs = "\n".join("      <ComponentRef Id=%s/>" % quoteattr(c) for c in components)
    wxs = f"""<?xml version="1.0" encoding="utf-8"?>
<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">
  <Product Id="*" Name="Morvex" Language="1034" Codepage="1252" Version={quoteattr(version)}
           Manufacturer={quoteattr(PUBLISHER)} UpgradeCode="{UPGRADE_CODE}">
    <Package InstallerVersion="500" Compressed="yes" InstallScope="perUser"
             Languages="1034" SummaryCodepage="1252" Manufacturer={quoteattr(PUBLISHER)}
             Description={quoteattr("Morvex " + version)}
             Comments="Incidencias de recepción de televisión: formulario, informe y envío al operador."/>
    <MajorUpgrade DowngradeErrorMessage="Ya hay instalada una versión más nueva del Morvex."/>
    <Media Id="1" Cabinet="morvex.cab" EmbedCab="yes"/>
    <Icon Id="morvex.ico" SourceFile={quoteattr(os.path.relpath(icon, base))}/>
    <Property Id="ARPPRODUCTICON" Value="morvex.ico"/>
    <Property Id="ARPNOMODIFY" Value="1"/>
    <Directory Id="TARGETDIR" Name="SourceDir">
      <Directory Id="LocalAppDataFolder">
        <Directory Id="UserProgramsFolder" Name="Programs">
          <Directory Id="INSTALLDIR" Name="Morvex">
{files}
            <Component Id="rmdir_INSTALLDIR" Guid="{guid("rmdir", "")}">
              <RegistryValue Root="HKCU" Key={quoteattr(INSTALL_KEY)} Name="carpeta" Type="string" Value="[INSTALLDIR]" KeyPath="yes"/>
              <RemoveFolder Id="rm_INSTALLDIR" On="uninstall"/>
            </Component>
          </Directory>
        </Directory>
      </Directory>
      <Directory Id="ProgramMenuFolder">
        <Component Id="startMenuShortcut" Guid="{guid("shortcut", "morvex")}">
          <Shortcut Id="morvexShortcut" Name="Morvex" Description="Incidencias de recepción de televisión"
                    Target="[INSTALLDIR]morvex.exe" WorkingDirectory="INSTALLDIR" Icon="morvex.ico"/>
          <RegistryValue Root="HKCU" Key={quoteattr(INSTALL_KEY)} Name="acceso directo" Type="integer" Value="1" KeyPath="yes"/>
        </Component>
      </Directory>
    </Directory>
    <Feature Id="Morvex" Title="Morvex" Level="1">
{refs}
      <ComponentRef Id="rmdir_INSTALLDIR"/>
      <ComponentRef Id="startMenuShortcut"/>
    </Feature>
  </Product>
</Wix>
"""
    with open(out, "w", encoding="utf-8") as f:
        f.write(wxs)


if __name__ == "__main__":
    main()
