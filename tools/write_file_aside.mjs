// Writes the converters' data files to the side, then renames them into
// place, so that a failed run never leaves a half-written file. On failure
// it says why and ends the converter with status 1.
import { writeFileSync, renameSync, unlinkSync } from "node:fs";

export function writeFileAside(targetPath, bytes) {
  const temporaryPath = `${targetPath}.tmp-${process.pid}`;
  try {
    writeFileSync(temporaryPath, Buffer.from(bytes));
    renameSync(temporaryPath, targetPath);
  } catch (error) {
    try {
      unlinkSync(temporaryPath);
    } catch {}
    console.error(`${targetPath}: ${error.message}`);
    process.exit(1);
  }
}
