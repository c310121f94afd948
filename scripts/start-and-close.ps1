# On a Windows machine (the workflow's runner): starts updater.exe as a user
# would, with only Windows' own folders on PATH and no Qt variables, waits
# for its window, saves a screenshot as $env:RUNNER_TEMP\<Shot>.png, closes
# the window and checks that the program ends with 0. A missing DLL ends the
# process at once (0xC0000135), a missing platform plugin before any window.
param([Parameter(Mandatory)] [string] $Exe, [Parameter(Mandatory)] [string] $Shot)
$ErrorActionPreference = "Stop"
$title = "Korvane Firmware Updater"

$env:PATH = "$env:SystemRoot\System32;$env:SystemRoot"
Remove-Item Env:QT_* -ErrorAction SilentlyContinue
$env:QT_FORCE_STDERR_LOGGING = "1"
$log = Join-Path $env:RUNNER_TEMP "$Shot.log"
$process = Start-Process -FilePath $Exe -WorkingDirectory $env:RUNNER_TEMP `
    -RedirectStandardError $log -PassThru
$deadline = (Get-Date).AddSeconds(60)
while ((Get-Date) -lt $deadline -and -not $process.HasExited) {
    $process.Refresh()
    if ($process.MainWindowTitle -eq $title) { break }
    Start-Sleep -Milliseconds 250
}
Get-Content $log -ErrorAction SilentlyContinue | Select-Object -Last 40
if ($process.HasExited) {
    throw ("updater.exe ended at start with exit code 0x{0:X8}" -f $process.ExitCode)
}
if ($process.MainWindowTitle -ne $title) {
    Stop-Process -Id $process.Id -Force
    throw "no window titled ""$title"" within 60 s"
}
Add-Type -AssemblyName System.Windows.Forms, System.Drawing
$screen = [System.Windows.Forms.Screen]::PrimaryScreen.Bounds
$picture = New-Object System.Drawing.Bitmap $screen.Width, $screen.Height
$painter = [System.Drawing.Graphics]::FromImage($picture)
$painter.CopyFromScreen($screen.Location, [System.Drawing.Point]::Empty, $screen.Size)
$picture.Save((Join-Path $env:RUNNER_TEMP "$Shot.png"))
if (-not $process.CloseMainWindow()) { throw "the window would not take the close request" }
if (-not $process.WaitForExit(30000)) {
    Stop-Process -Id $process.Id -Force
    throw "updater.exe did not end within 30 s of its window's close"
}
if ($process.ExitCode -ne 0) {
    throw ("updater.exe ended with exit code 0x{0:X8} when closed" -f $process.ExitCode)
}
