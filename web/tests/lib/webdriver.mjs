// A small W3C WebDriver client over fetch, for WebKitGTK's WebKitWebDriver: starts the driver on
// a free local port, opens one session and sends the few commands the tests use. Errors carry the
// command and the driver's own message.
import { spawn } from "node:child_process";
import net from "node:net";

async function freePort() {
    return new Promise((resolve, reject) => {
        const s = net.createServer();
        s.once("error", reject);
        s.listen(0, "127.0.0.1", () => {
            const { port } = s.address();
            s.close(() => resolve(port));
        });
    });
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export class WebDriverSession {
    // `driver`: the driver binary; `capabilities`: the alwaysMatch object of the new-session call.
    static async start({ driver, capabilities, env, startTimeoutMs = 30000 }) {
        const port = await freePort();
        const stderr = [];
        const child = spawn(driver, [`--port=${port}`], { stdio: ["ignore", "ignore", "pipe"], env: { ...process.env, ...env } });
        child.stderr.on("data", (d) => {
            stderr.push(String(d));
            if (stderr.length > 50) stderr.shift();
        });
        const exited = new Promise((resolve) => child.once("exit", (code, signal) => resolve({ code, signal })));
        const base = `http://127.0.0.1:${port}`;
        const session = new WebDriverSession(base, child, stderr, exited);
        const until = Date.now() + startTimeoutMs;
        for (;;) {
            const gone = await Promise.race([exited, sleep(100).then(() => null)]);
            if (gone) throw new Error(`${driver} exited (${gone.code ?? gone.signal}) before it answered: ${stderr.join("").trim()}`);
            try {
                const r = await fetch(`${base}/status`);
                if (r.ok) break;
            } catch {
                // not listening yet
            }
            if (Date.now() > until) {
                child.kill();
                throw new Error(`${driver} did not answer on port ${port} within ${startTimeoutMs} ms`);
            }
        }
        try {
            const value = await session.send("POST", "/session", { capabilities: { alwaysMatch: capabilities } });
            session.id = value.sessionId;
            session.capabilities = value.capabilities;
        } catch (e) {
            child.kill();
            throw e;
        }
        return session;
    }

    constructor(base, child, stderr, exited) {
        this.base = base;
        this.child = child;
        this.stderr = stderr;
        this.exited = exited;
        this.id = null;
        this.capabilities = {};
    }

    async send(method, path, body) {
        const what = `WebDriver ${method} ${path}`;
        let response;
        try {
            response = await fetch(this.base + path, {
                method,
                headers: { "Content-Type": "application/json; charset=utf-8" },
                body: body === undefined ? undefined : JSON.stringify(body),
            });
        } catch (e) {
            throw new Error(`${what}: ${e.cause?.message || e.message}; driver said: ${this.stderr.join("").trim().slice(-400)}`);
        }
        const text = await response.text();
        let json;
        try {
            json = JSON.parse(text);
        } catch {
            throw new Error(`${what}: HTTP ${response.status}, not JSON: ${text.slice(0, 200)}`);
        }
        if (!response.ok || json.value?.error) {
            const v = json.value || {};
            throw new Error(`${what}: ${v.error || response.status}: ${v.message || text.slice(0, 300)}`);
        }
        return json.value;
    }

    command(method, path, body) {
        return this.send(method, `/session/${this.id}${path}`, body);
    }

    // Runs a function body in the page; a returned promise is awaited by the driver.
    execute(script, args = []) {
        return this.command("POST", "/execute/sync", { script, args });
    }

    navigate(url) {
        return this.command("POST", "/url", { url });
    }

    refresh() {
        return this.command("POST", "/refresh", {});
    }

    setWindowRect(rect) {
        return this.command("POST", "/window/rect", rect);
    }

    async screenshot() {
        return Buffer.from(await this.command("GET", "/screenshot"), "base64");
    }

    // One pointer source; its state (the button held, the position) persists across calls until
    // releaseActions, so a drag can be sent a step at a time.
    performPointer(id, pointerType, actions) {
        return this.command("POST", "/actions", {
            actions: [{ type: "pointer", id, parameters: { pointerType }, actions }],
        });
    }

    releaseActions() {
        return this.command("DELETE", "/actions");
    }

    async quit() {
        if (this.id) await this.send("DELETE", `/session/${this.id}`).catch(() => {});
        this.id = null;
        this.child.kill();
        let timer;
        await Promise.race([this.exited, new Promise((r) => (timer = setTimeout(r, 5000)))]);
        clearTimeout(timer);
    }
}
