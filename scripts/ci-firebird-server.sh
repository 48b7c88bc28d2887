# Sourced by .ci/run: installs, configures and starts a Firebird 3 server on 127.0.0.1 with a known
# SYSDBA password (no debconf prompt), then exports QUENDREL_TEST_SERVER for the server-mode tests.
# Safe to run again: an installed package is kept, the password is set again, a running server is
# left running.

quendrel_fb_password=${QUENDREL_FB_PASSWORD:-quendrel-ci}
quendrel_fb_sudo=""
[ "$(id -u)" -eq 0 ] || quendrel_fb_sudo="sudo"

if ! dpkg-query -W -f='${Status}' firebird3.0-server 2>/dev/null | grep -q "install ok installed"; then
  # Preseed so the package never asks; the password is set below in any case.
  printf '%s\n' \
    "firebird3.0-server shared/firebird/enabled boolean true" \
    "firebird3.0-server shared/firebird/sysdba_password/first_install password $quendrel_fb_password" \
    | $quendrel_fb_sudo debconf-set-selections 2>/dev/null || true
  $quendrel_fb_sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $quendrel_fb_sudo apt-get install -y -q --no-install-recommends firebird3.0-server
fi

# Only the loopback address.
quendrel_fb_conf=/etc/firebird/3.0/firebird.conf
if ! grep -q '^RemoteBindAddress = 127.0.0.1' "$quendrel_fb_conf"; then
  $quendrel_fb_sudo sed -i '/^RemoteBindAddress/d' "$quendrel_fb_conf"
  echo 'RemoteBindAddress = 127.0.0.1' | $quendrel_fb_sudo tee -a "$quendrel_fb_conf" >/dev/null
fi

quendrel_fb_listens() { (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; }
quendrel_fb_login_ok() {
  echo "SELECT 1 FROM RDB\$DATABASE;" | isql-fb -q -user SYSDBA -password "$quendrel_fb_password" \
    127.0.0.1:/var/lib/firebird/3.0/system/security3.fdb >/dev/null 2>&1
}

# A server that runs with another password (e.g. started by the package) is stopped, since the
# password is set through the embedded engine, which needs the security database to itself.
if quendrel_fb_listens && ! quendrel_fb_login_ok; then
  [ -d /run/systemd/system ] && $quendrel_fb_sudo systemctl stop firebird3.0 || true
  [ -f /run/firebird3.0/default.pid ] && $quendrel_fb_sudo kill "$(cat /run/firebird3.0/default.pid)" 2>/dev/null || true
  for _ in $(seq 1 15); do quendrel_fb_listens || break; sleep 1; done
fi

if ! quendrel_fb_listens; then
  $quendrel_fb_sudo isql-fb -q -user SYSDBA /var/lib/firebird/3.0/system/security3.fdb <<SQL >/dev/null
CREATE OR ALTER USER SYSDBA PASSWORD '$quendrel_fb_password' USING PLUGIN Srp;
COMMIT;
SQL
  $quendrel_fb_sudo chown firebird:firebird /var/lib/firebird/3.0/system/security3.fdb 2>/dev/null || true
fi

# Start the server unless it already listens (systemd where it runs, else the guardian directly).
if ! quendrel_fb_listens; then
  if [ -d /run/systemd/system ]; then
    $quendrel_fb_sudo systemctl restart firebird3.0 || true
  fi
  if ! (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; then
    $quendrel_fb_sudo mkdir -p /run/firebird3.0 && $quendrel_fb_sudo chown firebird:firebird /run/firebird3.0
    if [ -z "$quendrel_fb_sudo" ]; then
      (cd / && runuser -u firebird -- /usr/sbin/fbguard -daemon -forever -pidfile /run/firebird3.0/default.pid)
    else
      (cd / && sudo -u firebird /usr/sbin/fbguard -daemon -forever -pidfile /run/firebird3.0/default.pid)
    fi
  fi
  for _ in $(seq 1 30); do
    (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null && break
    sleep 1
  done
fi

quendrel_fb_dir=/var/lib/firebird/3.0/data
export QUENDREL_TEST_SERVER="server=127.0.0.1;port=3050;user=SYSDBA;password=$quendrel_fb_password;dir=$quendrel_fb_dir"
echo "Firebird server on 127.0.0.1:3050 (QUENDREL_TEST_SERVER set)"
