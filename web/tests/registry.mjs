// The program registry (programs.json at the suite's root): the programs the
// site has pages for, and what each page shows.
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

export const registryFile = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../programs.json");
export const programs = JSON.parse(fs.readFileSync(registryFile, "utf8")).programs;
