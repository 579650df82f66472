// The ids of the main window's commands, one name each, so that no file spells them itself. They
// are the action objects' names too.
#pragma once

namespace ui::cmd {

inline constexpr char actConn[] = "actConn";
inline constexpr char actExit[] = "actExit";
inline constexpr char actHelpContent[] = "actHelpContent";
inline constexpr char WindowClose1[] = "WindowClose1";
inline constexpr char WindowCascade1[] = "WindowCascade1";
inline constexpr char WindowTileHorizontal1[] = "WindowTileHorizontal1";
inline constexpr char WindowTileVertical1[] = "WindowTileVertical1";
inline constexpr char WindowMinimizeAll1[] = "WindowMinimizeAll1";
inline constexpr char WindowArrange1[] = "WindowArrange1";
inline constexpr char EditCut1[] = "EditCut1";
inline constexpr char EditCopy1[] = "EditCopy1";
inline constexpr char EditPaste1[] = "EditPaste1";
inline constexpr char EditSelectAll1[] = "EditSelectAll1";
inline constexpr char EditUndo1[] = "EditUndo1";
inline constexpr char EditDelete1[] = "EditDelete1";
inline constexpr char actDisc[] = "actDisc";
inline constexpr char actRefresh[] = "actRefresh";
inline constexpr char actPrintSetup[] = "actPrintSetup";
inline constexpr char actNewExpJob[] = "actNewExpJob";
inline constexpr char actNewImpJob[] = "actNewImpJob";
inline constexpr char actOpenJob[] = "actOpenJob";
inline constexpr char actAbout[] = "actAbout";
inline constexpr char actFileInfo[] = "actFileInfo";
inline constexpr char actCopyFile[] = "actCopyFile";
inline constexpr char actViewFile[] = "actViewFile";
inline constexpr char actGetFile[] = "actGetFile";
inline constexpr char actPutFile[] = "actPutFile";
inline constexpr char actCopyLocal[] = "actCopyLocal";
inline constexpr char actNewDir[] = "actNewDir";
inline constexpr char actNewLink[] = "actNewLink";
inline constexpr char actDelJob[] = "actDelJob";
inline constexpr char actOpenExp[] = "actOpenExp";
inline constexpr char actOpenImp[] = "actOpenImp";
inline constexpr char actInfo[] = "actInfo";
// Commands of Tessaro's own, after the designed ones.
inline constexpr char actCleanUpJobs[] = "actCleanUpJobs";
inline constexpr char actJobHistory[] = "actJobHistory";
inline constexpr char actOpenParFile[] = "actOpenParFile";

} // namespace ui::cmd
