<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>ASListctrl</name>
    <message>
        <source>Insert row above</source>
        <translation>在上方插入行</translation>
    </message>
    <message>
        <source>Insert row below</source>
        <translation>在下方插入行</translation>
    </message>
    <message>
        <source>Delete rows</source>
        <translation>删除行</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>剪切</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>粘贴</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>点列表</translation>
    </message>
    <message>
        <source>Nothing was pasted: the clipboard holds no points.</source>
        <translation>未粘贴：剪贴板中没有点。</translation>
    </message>
    <message>
        <source>Nothing was pasted: line %1 has %2 values, but a point needs 4 or 5 in this order: name, easting, northing, elevation and an optional code, separated by tabs or commas.</source>
        <translation>未粘贴：第 %1 行有 %2 个值，但每个点需要 4 或 5 个值，依次为：点名、东坐标、北坐标、高程和可选的编码，以制表符或逗号分隔。</translation>
    </message>
    <message>
        <source>Nothing was pasted: on line %1, &quot;%2&quot; stands where a coordinate goes and is not a number (a point separates the decimals; no thousands separators).</source>
        <translation>未粘贴：第 %1 行坐标位置上的“%2”不是数字（小数用小数点分隔，不带千位分隔符）。</translation>
    </message>
    <message>
        <source>Delete %1 rows? Undo (Ctrl+Z) brings them back.</source>
        <translation>删除 %1 行？撤销（Ctrl+Z）可以恢复。</translation>
    </message>
</context>
<context>
    <name>CVORLIXDlg</name>
    <message>
        <source>EXIT</source>
        <translation>退出</translation>
    </message>
</context>
<context>
    <name>DownloadFile</name>
    <message>
        <source>Cannot create the file %1: %2</source>
        <translation>无法创建文件 %1：%2</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>它不是普通文件</translation>
    </message>
    <message>
        <source>Cannot write the file %1: %2</source>
        <translation>无法写入文件 %1：%2</translation>
    </message>
    <message>
        <source>Cannot write the file %1: it is not open</source>
        <translation>无法写入文件 %1：文件未打开</translation>
    </message>
    <message>
        <source>Cannot replace the file %1: %2</source>
        <translation>无法替换文件 %1：%2</translation>
    </message>
    <message>
        <source>it is a symbolic link</source>
        <translation>它是符号链接</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>它是文件夹</translation>
    </message>
</context>
<context>
    <name>JobName</name>
    <message>
        <source>The job name is empty.</source>
        <translation>作业名为空。</translation>
    </message>
    <message>
        <source>A job name cannot hold &quot;/&quot;, &quot;,&quot; or control characters such as a tab.</source>
        <translation>作业名不能含有“/”、“,”或制表符等控制字符。</translation>
    </message>
    <message>
        <source>The job name &quot;%1&quot; is too long: the instrument takes at most %2 bytes, this name needs %3.</source>
        <translation>作业名“%1”太长：仪器最多接受 %2 个字节，此名称需要 %3 个。</translation>
    </message>
    <message>
        <source>The job name &quot;%1&quot; holds &quot;%2&quot;, which the instrument&apos;s code page (%3) cannot hold. Another code page is chosen with VORLIX_OEM_CODEPAGE, for example GBK (see &quot;Code pages&quot; in the README).</source>
        <translation>作业名“%1”含有“%2”，仪器代码页（%3）无法表示该字符。可用 VORLIX_OEM_CODEPAGE 选择其他代码页，例如 GBK（见 README 的“Code pages”一节）。</translation>
    </message>
</context>
<context>
    <name>PlanView</name>
    <message>
        <source>Fit</source>
        <translation>全图显示</translation>
    </message>
    <message>
        <source>Save as PNG...</source>
        <translation>另存为 PNG...</translation>
    </message>
    <message>
        <source>Save as PNG, twice as large...</source>
        <translation>另存为 PNG（两倍大小）...</translation>
    </message>
    <message>
        <source>Save as PNG, four times as large...</source>
        <translation>另存为 PNG（四倍大小）...</translation>
    </message>
    <message>
        <source>Save as SVG...</source>
        <translation>另存为 SVG...</translation>
    </message>
    <message>
        <source>%1 shown, %2 skipped</source>
        <translation>显示 %1 个，跳过 %2 个</translation>
    </message>
    <message>
        <source>Cannot write %1.</source>
        <translation>无法写入 %1。</translation>
    </message>
    <message>
        <source>%1 m</source>
        <translation>%1 米</translation>
    </message>
    <message>
        <source>Y %1  X %2</source>
        <translation>Y %1  X %2</translation>
    </message>
</context>
<context>
    <name>PointTableModel</name>
    <message>
        <source>Name</source>
        <translation>点名</translation>
    </message>
    <message>
        <source>Y(Easting)</source>
        <translation>Y(东)</translation>
    </message>
    <message>
        <source>X(Northing)</source>
        <translation>X(北)</translation>
    </message>
    <message>
        <source>H(Elevation)</source>
        <translation>H(高程)</translation>
    </message>
    <message>
        <source>Code</source>
        <translation>编码</translation>
    </message>
</context>
<context>
    <name>ProtocolEngine</name>
    <message>
        <source>Choose a job list to erase first.</source>
        <translation>请先选择要删除的作业列表。</translation>
    </message>
    <message>
        <source>No job list was chosen for the upload.</source>
        <translation>未选择上传的作业列表。</translation>
    </message>
    <message>
        <source>No job list was chosen for the download.</source>
        <translation>未选择下载的作业列表。</translation>
    </message>
    <message>
        <source>%1. What was received is kept in %2.</source>
        <translation>%1。已接收的数据保存在 %2 中。</translation>
    </message>
    <message>
        <source>No reply from the instrument within %1 s.</source>
        <translation>仪器在 %1 秒内没有应答。</translation>
    </message>
</context>
<context>
    <name>QIODevice</name>
    <message>
        <source>Unknown error</source>
        <translation>未知错误</translation>
    </message>
</context>
<context>
    <name>QtSerialComponent</name>
    <message>
        <source>Port %1 is already open.</source>
        <translation>端口 %1 已打开。</translation>
    </message>
    <message>
        <source>Port %1 does not exist.</source>
        <translation>端口 %1 不存在。</translation>
    </message>
    <message>
        <source>Cannot open port %1 (%2): %3</source>
        <translation>无法打开端口 %1（%2）：%3</translation>
    </message>
    <message>
        <source>Cannot set the line settings of port %1: %2</source>
        <translation>无法设置端口 %1 的通信参数：%2</translation>
    </message>
    <message>
        <source>Invalid line settings &quot;%1&quot;.</source>
        <translation>通信参数“%1”无效。</translation>
    </message>
    <message>
        <source>Port %1 is not open.</source>
        <translation>端口 %1 未打开。</translation>
    </message>
    <message>
        <source>Cannot write to port %1: %2</source>
        <translation>无法写入端口 %1：%2</translation>
    </message>
    <message>
        <source>the instrument was disconnected (%1 closed)</source>
        <translation>仪器已断开（%1 已关闭）</translation>
    </message>
    <message>
        <source>Port %1 failed: %2</source>
        <translation>端口 %1 出错：%2</translation>
    </message>
    <message>
        <source>Cannot lock port %1 (%2): %3</source>
        <translation>无法锁定端口 %1（%2）：%3</translation>
    </message>
    <message>
        <source>Cannot open port %1 (%2): the port is in use by another program</source>
        <translation>无法打开端口 %1（%2）：该端口正被其他程序使用</translation>
    </message>
</context>
<context>
    <name>SerialAccess</name>
    <message>
        <source>the device %1 belongs to the user &quot;%2&quot; and the group &quot;%3&quot; with the permissions %4, which do not let you open it; ask your administrator for access</source>
        <translation>设备 %1 属于用户“%2”和用户组“%3”，权限为 %4，您无法打开它；请向管理员申请访问权限</translation>
    </message>
    <message>
        <source>the device %1 belongs to the group &quot;%2&quot;, which %3 has joined since this login; log out and in again</source>
        <translation>设备 %1 属于用户组“%2”，%3 是在本次登录之后才加入该组的；请注销并重新登录</translation>
    </message>
    <message>
        <source>the device %1 belongs to the group &quot;%2&quot;; add yourself with: sudo usermod -aG %2 %3, then log out and in again</source>
        <translation>设备 %1 属于用户组“%2”；请用以下命令将自己加入该组：sudo usermod -aG %2 %3，然后注销并重新登录</translation>
    </message>
</context>
<context>
    <name>TransferTexts</name>
    <message>
        <source>%1 of %2</source>
        <translation>%1/%2</translation>
    </message>
    <message>
        <source>download from job list %1, %2</source>
        <translation>从作业列表 %1 下载，%2</translation>
    </message>
    <message>
        <source>upload to job list %1, %2</source>
        <translation>上传到作业列表 %1，%2</translation>
    </message>
    <message>
        <source>erase of job list %1</source>
        <translation>删除作业列表 %1</translation>
    </message>
    <message>
        <source>A transfer is running (%1). Stop it?</source>
        <translation>有传输正在进行（%1）。要停止吗？</translation>
    </message>
    <message>
        <source>The erase of job list %1 is running; once sent it cannot be stopped. Try again when it has ended.</source>
        <translation>正在删除作业列表 %1；删除命令发出后无法停止。请在删除结束后再试。</translation>
    </message>
    <message>
        <source>%1 of %2 records</source>
        <translation>%1/%2 条记录</translation>
    </message>
    <message>
        <source>%1 records</source>
        <translation>%1 条记录</translation>
    </message>
    <message>
        <source>Download stopped: %1 records received, no file kept</source>
        <translation>下载已停止：收到 %1 条记录，未保留文件</translation>
    </message>
    <message>
        <source>Download stopped: %1 records kept in %2</source>
        <translation>下载已停止：%1 条记录保留在 %2 中</translation>
    </message>
    <message>
        <source>Upload stopped: %1 records were sent to job list %2.</source>
        <translation>上传已停止：%1 条记录已发送到作业列表 %2。</translation>
    </message>
    <message>
        <source>Download failed: %1 records received, no file kept.</source>
        <translation>下载失败：收到 %1 条记录，未保留文件。</translation>
    </message>
    <message>
        <source>Download failed: %1 records kept in %2.</source>
        <translation>下载失败：%1 条记录保留在 %2 中。</translation>
    </message>
    <message>
        <source>Upload failed: %1 records were sent to job list %2.</source>
        <translation>上传失败：%1 条记录已发送到作业列表 %2。</translation>
    </message>
    <message>
        <source>Erase failed: job list %1.</source>
        <translation>删除失败：作业列表 %1。</translation>
    </message>
    <message>
        <source>Download failed.</source>
        <translation>下载失败。</translation>
    </message>
    <message>
        <source>Upload failed.</source>
        <translation>上传失败。</translation>
    </message>
    <message>
        <source>Erase failed.</source>
        <translation>删除失败。</translation>
    </message>
    <message>
        <source>The instrument did not take the upload: job list %1 holds %2 points, expected %3.</source>
        <translation>仪器未接收上传：作业列表 %1 有 %2 个点，应为 %3 个。</translation>
    </message>
    <message>
        <source>The instrument did not take the erase: job list %1 holds %2 points, expected 0.</source>
        <translation>仪器未执行删除：作业列表 %1 有 %2 个点，应为 0 个。</translation>
    </message>
    <message>
        <source>The instrument refused the name %1.</source>
        <translation>仪器拒绝了名称 %1。</translation>
    </message>
    <message>
        <source>The instrument refused to receive records into job list %1.</source>
        <translation>仪器拒绝向作业列表 %1 接收记录。</translation>
    </message>
    <message>
        <source>The instrument refused record %1.</source>
        <translation>仪器拒绝了第 %1 条记录。</translation>
    </message>
    <message>
        <source>The instrument refused to erase job list %1.</source>
        <translation>仪器拒绝删除作业列表 %1。</translation>
    </message>
    <message>
        <source>The instrument did not answer while the upload was being ended.</source>
        <translation>结束上传时仪器没有应答。</translation>
    </message>
    <message>
        <source>The directory announced %1 records; the instrument sent %2.</source>
        <translation>目录显示 %1 条记录；仪器发送了 %2 条。</translation>
    </message>
    <message>
        <source>The directory announced %1 records; the instrument holds more. Only the first %1 were downloaded.</source>
        <translation>目录显示 %1 条记录；仪器中有更多记录。只下载了前 %1 条。</translation>
    </message>
    <message>
        <source>The directory&apos;s count &quot;%1&quot; is not a number; the instrument sent %2 records.</source>
        <translation>目录中的记录数“%1”不是数字；仪器发送了 %2 条记录。</translation>
    </message>
    <message>
        <source>The earlier file %1 was not replaced.</source>
        <translation>原有文件 %1 未被替换。</translation>
    </message>
</context>
<context>
    <name>UploadFile</name>
    <message>
        <source>Line %1 is longer than 98 characters</source>
        <translation>第 %1 行超过 98 个字符</translation>
    </message>
    <message>
        <source>Line %1 is empty</source>
        <translation>第 %1 行为空</translation>
    </message>
    <message>
        <source>Line %1 is not a GSI record</source>
        <translation>第 %1 行不是 GSI 记录</translation>
    </message>
    <message>
        <source>%1 does not exist.</source>
        <translation>%1 不存在。</translation>
    </message>
    <message>
        <source>%1 is a folder.</source>
        <translation>%1 是文件夹。</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>无法读取 %1：%2</translation>
    </message>
    <message>
        <source>%1 is empty.</source>
        <translation>%1 是空文件。</translation>
    </message>
    <message>
        <source>%1: the upload would stop there and send no record.</source>
        <translation>%1：上传将在此停止，不发送任何记录。</translation>
    </message>
    <message>
        <source>%1: the upload would stop there and send only 1 record.</source>
        <translation>%1：上传将在此停止，只发送 1 条记录。</translation>
    </message>
    <message>
        <source>%1: the upload would stop there and send only the %2 records before it.</source>
        <translation>%1：上传将在此停止，只发送此前的 %2 条记录。</translation>
    </message>
    <message>
        <source>%1: the upload stopped there; the lines from there on were not sent.</source>
        <translation>%1：上传在此停止，其后的行未发送。</translation>
    </message>
</context>
<context>
    <name>VXCOMCHK</name>
    <message>
        <source>Communication settings</source>
        <translation>通信设置</translation>
    </message>
    <message>
        <source>COM SET</source>
        <translation>端口设置</translation>
    </message>
    <message>
        <source>Current Selection</source>
        <translation>当前选择</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>端口:</translation>
    </message>
    <message>
        <source>Instrument:</source>
        <translation>仪器:</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Baudrate:</source>
        <translation>波特率:</translation>
    </message>
    <message>
        <source>Databits:</source>
        <translation>数据位:</translation>
    </message>
    <message>
        <source>Parity:</source>
        <translation>检验:</translation>
    </message>
    <message>
        <source>Endmark:</source>
        <translation>分行符:</translation>
    </message>
    <message>
        <source>Stopbits:</source>
        <translation>停止位:</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>VXDLGCOM1</name>
    <message>
        <source>ORV Data Exchange Manager</source>
        <translation>ORV数据交换管理器</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>移动</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Port Settings</source>
        <translation>端口设置</translation>
    </message>
    <message>
        <source>%1 %2
Data exchange with the KPL-310 total station.
Qt %3</source>
        <translation>%1 %2
与 KPL-310 全站仪交换数据。
Qt %3</translation>
    </message>
    <message>
        <source>%1 cannot be moved to the trash (%2).
Delete it for good?</source>
        <translation>%1 无法移入回收站（%2）。
要永久删除吗？</translation>
    </message>
    <message>
        <source>kept</source>
        <translation>已保留</translation>
    </message>
    <message>
        <source>Not everything was deleted:
%1</source>
        <translation>以下内容未被删除：
%1</translation>
    </message>
    <message>
        <source>Choose a folder in the PC tree first.</source>
        <translation>请先在电脑一侧选择一个文件夹。</translation>
    </message>
    <message>
        <source>Erase the coordinates of job list %1 (%2, %3 fixed points) on the instrument?
This cannot be undone, and once sent the erase cannot be stopped.</source>
        <translation>要删除仪器上作业列表 %1（%2，%3 个固定点）的坐标吗？
此操作无法撤销，删除命令发出后也无法停止。</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>文件(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>查看(&amp;V)</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>选项(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>帮助(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;Move</source>
        <translation>移动(&amp;M)</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>删除(&amp;D)</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>重命名(&amp;R)</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>退出(&amp;X)</translation>
    </message>
    <message>
        <source>&amp;Statusbar</source>
        <translation>状态栏(&amp;S)</translation>
    </message>
    <message>
        <source>File &amp;Info</source>
        <translation>文件信息(&amp;I)</translation>
    </message>
    <message>
        <source>&amp;Port Settings</source>
        <translation>端口设置(&amp;P)</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>关于(&amp;A)...</translation>
    </message>
    <message>
        <source>Move: download the chosen points into the chosen PC folder</source>
        <translation>移动：把选中的点下载到选中的电脑文件夹</translation>
    </message>
    <message>
        <source>Delete: erase the coordinates of the chosen job list on the instrument</source>
        <translation>删除：删除仪器上选中作业的坐标</translation>
    </message>
    <message>
        <source>Port Settings: the serial port and its line settings</source>
        <translation>端口设置：串口及其通信参数</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>复制(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Refresh</source>
        <translation>刷新(&amp;R)</translation>
    </message>
    <message>
        <source>Open in &amp;Editor</source>
        <translation>在编辑器中打开(&amp;E)</translation>
    </message>
    <message>
        <source>%1 cannot take the download: %2.</source>
        <translation>%1 无法接收下载：%2。</translation>
    </message>
</context>
<context>
    <name>VXDLGCOMWAIT</name>
    <message>
        <source>Initiating Communication</source>
        <translation>初始化 通信</translation>
    </message>
    <message>
        <source>Please Wait...</source>
        <translation>请等待...</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>VXDLGDWNWAIT</name>
    <message>
        <source>Send/Receive...</source>
        <translation>发送/接收...</translation>
    </message>
    <message>
        <source>File Type:</source>
        <translation>文件格式:</translation>
    </message>
    <message>
        <source>From:</source>
        <translation>从:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>到:</translation>
    </message>
    <message>
        <source>Block:</source>
        <translation>块:</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>VXDLGEDIT</name>
    <message>
        <source>File Editor</source>
        <translation>坐标编辑器</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>无法读取 %1：%2</translation>
    </message>
    <message>
        <source>%1 holds no point that could be read; the table stays as it was.</source>
        <translation>%1 中没有可读取的点；表格保持不变。</translation>
    </message>
    <message>
        <source>Not every line of %1 was read:</source>
        <translation>%1 中并非每一行都已读取：</translation>
    </message>
    <message>
        <source>%1 was not saved: %2</source>
        <translation>未保存 %1：%2</translation>
    </message>
    <message>
        <source>%1 was saved, but some lines will not read back as they were written:</source>
        <translation>%1 已保存，但有些行读回时将与写入时不同：</translation>
    </message>
    <message>
        <source>The points have changed. Do you want to save them?</source>
        <translation>坐标点已更改。是否保存？</translation>
    </message>
    <message>
        <source>File Editor - %1</source>
        <translation>坐标编辑器 - %1</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <comment>joins the extensions of a list</comment>
        <translation>%1、%2</translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <comment>joins the last extension of a list</comment>
        <translation>%1 和 %2</translation>
    </message>
    <message>
        <source>%1 was not opened: only the extensions %2 name a coordinate format.</source>
        <translation>未打开 %1：只有扩展名 %2 对应坐标格式。</translation>
    </message>
    <message>
        <source>%1 was not saved: only the extensions %2 name a coordinate format.</source>
        <translation>未保存 %1：只有扩展名 %2 对应坐标格式。</translation>
    </message>
    <message>
        <source>Find &amp;point:</source>
        <translation>查找点(&amp;P)：</translation>
    </message>
    <message>
        <source>Point name to find</source>
        <translation>要查找的点名</translation>
    </message>
    <message>
        <source>Find &amp;next</source>
        <translation>查找下一个(&amp;N)</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>文件(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>编辑(&amp;E)</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>选项(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>查看(&amp;V)</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>打开(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>保存(&amp;S)</translation>
    </message>
    <message>
        <source>Save &amp;as</source>
        <translation>另存为(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation>设置(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;Plan</source>
        <translation>平面图(&amp;P)</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>撤销(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>重做(&amp;R)</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>剪切(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>复制(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>粘贴(&amp;P)</translation>
    </message>
    <message>
        <source>&amp;Insert row</source>
        <translation>插入行(&amp;I)</translation>
    </message>
    <message>
        <source>Insert row &amp;below</source>
        <translation>在下方插入行(&amp;B)</translation>
    </message>
    <message>
        <source>&amp;Delete rows</source>
        <translation>删除行(&amp;D)</translation>
    </message>
    <message>
        <source>&amp;Find...</source>
        <translation>查找(&amp;F)...</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>关闭(&amp;C)</translation>
    </message>
    <message>
        <source>No point is named %1.</source>
        <translation>没有名为 %1 的点。</translation>
    </message>
    <message>
        <source>Opening %1</source>
        <translation>正在打开 %1</translation>
    </message>
    <message>
        <source>Saving %1</source>
        <translation>正在保存 %1</translation>
    </message>
    <message>
        <source>E&amp;xport plan</source>
        <translation>导出平面图(&amp;X)</translation>
    </message>
    <message>
        <source>Export plan</source>
        <translation>导出平面图</translation>
    </message>
    <message>
        <source>Import &amp;text...</source>
        <translation>导入文本(&amp;T)...</translation>
    </message>
    <message>
        <source>Importing %1</source>
        <translation>正在导入 %1</translation>
    </message>
    <message>
        <source>Rows that cannot be taken: %1 of %2.</source>
        <translation>无法导入的行：%2 行中有 %1 行。</translation>
    </message>
    <message>
        <source>Take the %1 good rows?</source>
        <translation>是否导入其余 %1 行有效数据？</translation>
    </message>
    <message>
        <source>&amp;Export...</source>
        <translation>导出(&amp;E)...</translation>
    </message>
    <message>
        <source>Nothing was exported.</source>
        <translation>未导出任何内容。</translation>
    </message>
    <message>
        <source>%1 was not saved; the file is as it was.</source>
        <translation>%1 未保存；文件保持原样。</translation>
    </message>
    <message>
        <source>1 row without easting and northing is no point and was left out.</source>
        <translation>1 行没有东坐标和北坐标，不是点，已略去。</translation>
    </message>
    <message>
        <source>%1 rows without easting and northing are no points and were left out.</source>
        <translation>%1 行没有东坐标和北坐标，不是点，已略去。</translation>
    </message>
    <message>
        <source>1 point without elevation was written with elevation 0</source>
        <translation>1 个没有高程的点以高程 0 写入</translation>
    </message>
    <message>
        <source>%1 points without elevation were written with elevation 0</source>
        <translation>%1 个没有高程的点以高程 0 写入</translation>
    </message>
    <message>
        <source>%1 was saved.</source>
        <translation>%1 已保存。</translation>
    </message>
</context>
<context>
    <name>VXDLGEXPORT</name>
    <message>
        <source>Export Points</source>
        <translation>导出点</translation>
    </message>
    <message>
        <source>&amp;Format:</source>
        <translation>格式(&amp;F)：</translation>
    </message>
    <message>
        <source>Export format</source>
        <translation>导出格式</translation>
    </message>
    <message>
        <source>Coordinate &amp;system:</source>
        <translation>坐标系(&amp;S)：</translation>
    </message>
    <message>
        <source>Coordinate system of the points, an EPSG code</source>
        <translation>点的坐标系，EPSG 代码</translation>
    </message>
    <message>
        <source>&amp;Local (no system)</source>
        <translation>本地(无坐标系)(&amp;L)</translation>
    </message>
    <message>
        <source>Local coordinates without a coordinate system</source>
        <translation>本地坐标，没有坐标系</translation>
    </message>
    <message>
        <source>KML and GeoJSON are written in WGS 84 and need the coordinate system of the points.</source>
        <translation>KML 和 GeoJSON 以 WGS 84 写出，需要点的坐标系。</translation>
    </message>
    <message>
        <source>&amp;Output file:</source>
        <translation>输出文件(&amp;O)：</translation>
    </message>
    <message>
        <source>Output file</source>
        <translation>输出文件</translation>
    </message>
    <message>
        <source>&amp;Browse...</source>
        <translation>浏览(&amp;B)...</translation>
    </message>
    <message>
        <source>Choose the output file</source>
        <translation>选择输出文件</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Export the points</source>
        <translation>导出这些点</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Close without exporting</source>
        <translation>关闭，不导出</translation>
    </message>
    <message>
        <source>Type the coordinate system of the points as EPSG and its number, for example EPSG:32633, or choose local (no system).</source>
        <translation>请以 EPSG 加编号输入点的坐标系，例如 EPSG:32633，或选择本地(无坐标系)。</translation>
    </message>
    <message>
        <source>The coordinate system was not taken: %1.</source>
        <translation>坐标系未被接受：%1。</translation>
    </message>
    <message>
        <source>%1 is written in WGS 84 (longitude and latitude), so it needs the coordinate system of the points: type its EPSG code, for example EPSG:32633.</source>
        <translation>%1 以 WGS 84(经度和纬度)写出，因此需要点的坐标系：请输入其 EPSG 代码，例如 EPSG:32633。</translation>
    </message>
    <message>
        <source>Type the name of the file to write, or choose it with Browse.</source>
        <translation>请输入要写入的文件名，或用“浏览”选择。</translation>
    </message>
    <message>
        <source>%1 is the file open in the editor; the export would replace it. Choose another name.</source>
        <translation>%1 是编辑器中打开的文件，导出会将其替换。请另选文件名。</translation>
    </message>
</context>
<context>
    <name>VXDLGFILDWN</name>
    <message>
        <source>File Down...</source>
        <translation>文件下载...</translation>
    </message>
    <message>
        <source>From:</source>
        <translation>从:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>到:</translation>
    </message>
    <message>
        <source>File Name:</source>
        <translation>文件名:</translation>
    </message>
    <message>
        <source>Data Type:</source>
        <translation>数据格式:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>%1 exists already.
Replace it?</source>
        <translation>%1 已存在。
要替换它吗？</translation>
    </message>
    <message>
        <source>measurement points</source>
        <translation>测量点</translation>
    </message>
    <message>
        <source>fixed points</source>
        <translation>固定点</translation>
    </message>
    <message>
        <source>%1 %2 — %3, 1 record</source>
        <translation>%1 %2 — %3，1 条记录</translation>
    </message>
    <message>
        <source>%1 %2 — %3, %4 records</source>
        <translation>%1 %2 — %3，%4 条记录</translation>
    </message>
</context>
<context>
    <name>VXDLGGSIDXF</name>
    <message>
        <source>Open GSI file</source>
        <translation>打开GSI文件</translation>
    </message>
    <message>
        <source>Font height setting:</source>
        <translation>字体高度设置:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>The font height must be a number greater than 0, for example 1 or 2.5.</source>
        <translation>字体高度必须是大于 0 的数，例如 1 或 2.5。</translation>
    </message>
    <message>
        <source>The drawing %1 could not be written: %2.</source>
        <translation>无法写入图形文件 %1：%2。</translation>
    </message>
    <message>
        <source>The GSI file %1 could not be read: %2.</source>
        <translation>无法读取 GSI 文件 %1：%2。</translation>
    </message>
    <message>
        <source>The drawing %1 would replace the GSI file it is made from. Choose another name.</source>
        <translation>图形 %1 会覆盖生成它的 GSI 文件。请另选一个文件名。</translation>
    </message>
    <message>
        <source>Writing the drawing %1</source>
        <translation>正在写入图形 %1</translation>
    </message>
    <message>
        <source>Put each point on a layer named by its code</source>
        <translation>每个点放在以其编码命名的图层上</translation>
    </message>
    <message>
        <source>Layer by point code</source>
        <translation>按编码分图层</translation>
    </message>
</context>
<context>
    <name>VXDLGIMPTXT</name>
    <message>
        <source>Import text</source>
        <translation>导入文本</translation>
    </message>
    <message>
        <source>&amp;Separator:</source>
        <translation>分隔符(&amp;S)：</translation>
    </message>
    <message>
        <source>Separator of the fields</source>
        <translation>字段分隔符</translation>
    </message>
    <message>
        <source>&amp;Header lines to skip:</source>
        <translation>跳过的表头行数(&amp;H)：</translation>
    </message>
    <message>
        <source>Header lines to skip</source>
        <translation>跳过的表头行数</translation>
    </message>
    <message>
        <source>&amp;Columns and the first rows of the file:</source>
        <translation>各列含义及文件前几行(&amp;C)：</translation>
    </message>
    <message>
        <source>Column roles and preview of the first rows</source>
        <translation>各列含义及前几行预览</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Role</source>
        <translation>含义</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>点名</translation>
    </message>
    <message>
        <source>Easting</source>
        <translation>东坐标 Y</translation>
    </message>
    <message>
        <source>Northing</source>
        <translation>北坐标 X</translation>
    </message>
    <message>
        <source>Elevation</source>
        <translation>高程 H</translation>
    </message>
    <message>
        <source>Code</source>
        <translation>编码</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>跳过</translation>
    </message>
    <message>
        <source>Comma</source>
        <translation>逗号</translation>
    </message>
    <message>
        <source>Semicolon</source>
        <translation>分号</translation>
    </message>
    <message>
        <source>Tab</source>
        <translation>制表符</translation>
    </message>
    <message>
        <source>Blanks</source>
        <translation>空白</translation>
    </message>
    <message>
        <source>line %1: the line is longer than %2 bytes</source>
        <translation>第 %1 行：该行超过 %2 字节</translation>
    </message>
    <message>
        <source>line %1: the easting is missing: %2</source>
        <translation>第 %1 行：缺少东坐标：%2</translation>
    </message>
    <message>
        <source>line %1: the northing is missing: %2</source>
        <translation>第 %1 行：缺少北坐标：%2</translation>
    </message>
    <message>
        <source>line %1: the northing is not a number: %2</source>
        <translation>第 %1 行：北坐标不是数字：%2</translation>
    </message>
    <message>
        <source>line %1: the elevation is not a number: %2</source>
        <translation>第 %1 行：高程不是数字：%2</translation>
    </message>
    <message>
        <source>line %1: the easting is not a number: %2</source>
        <translation>第 %1 行：东坐标不是数字：%2</translation>
    </message>
    <message>
        <source>Role of column %1</source>
        <translation>第 %1 列的含义</translation>
    </message>
    <message>
        <source>Choose the columns of the easting and the northing.</source>
        <translation>请选择东坐标列和北坐标列。</translation>
    </message>
    <message>
        <source>Rows marked red are not taken: their easting, northing or elevation is not a number.</source>
        <translation>红色标记的行不会导入：其东坐标、北坐标或高程不是数字。</translation>
    </message>
    <message>
        <source>The heading names the columns: %1.</source>
        <translation>标题行指明了各列：%1。</translation>
    </message>
    <message>
        <source>, </source>
        <translation>、</translation>
    </message>
    <message>
        <source>%1 (skipped)</source>
        <translation>%1（跳过）</translation>
    </message>
    <message>
        <source>A heading line: skipped, not imported.</source>
        <translation>标题行：跳过，不导入。</translation>
    </message>
</context>
<context>
    <name>VXDLGNFNAM</name>
    <message>
        <source>New File</source>
        <translation>新建文件</translation>
    </message>
    <message>
        <source>Please input new file name:</source>
        <translation>请输入新的文件名:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>VXDLGPCTFD</name>
    <message>
        <source>File Down...</source>
        <translation>文件下载...</translation>
    </message>
    <message>
        <source>From:</source>
        <translation>从:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>到:</translation>
    </message>
    <message>
        <source>File Name:</source>
        <translation>文件名:</translation>
    </message>
    <message>
        <source>Data Type:</source>
        <translation>数据格式:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Send them anyway?</source>
        <translation>仍要发送这些记录吗？</translation>
    </message>
</context>
<context>
    <name>VXDLGUNIT</name>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Unit:</source>
        <translation>单位:</translation>
    </message>
    <message>
        <source>Precision:</source>
        <translation>精度:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>M</source>
        <translation>米</translation>
    </message>
</context>
<context>
    <name>downloadfolder</name>
    <message>
        <source>it is not a folder</source>
        <translation>它不是文件夹</translation>
    </message>
    <message>
        <source>it does not exist any more</source>
        <translation>它已不存在</translation>
    </message>
    <message>
        <source>it is a symbolic link; choose the folder it leads to</source>
        <translation>它是符号链接；请选择它指向的文件夹</translation>
    </message>
    <message>
        <source>it is a hidden folder</source>
        <translation>它是隐藏文件夹</translation>
    </message>
    <message>
        <source>it is read-only</source>
        <translation>它是只读的</translation>
    </message>
</context>
<context>
    <name>pcdelete</name>
    <message>
        <source>a hidden or read-only folder is not deleted</source>
        <translation>隐藏或只读的文件夹不会被删除</translation>
    </message>
    <message>
        <source>the trash cannot take it</source>
        <translation>无法移入回收站</translation>
    </message>
    <message>
        <source>there is no home folder for the trash</source>
        <translation>没有可放回收站的主文件夹</translation>
    </message>
</context>
<context>
    <name>pointexport</name>
    <message>
        <source>&quot;%1&quot; is not a coordinate system: type EPSG and its number (for example EPSG:32633), or &quot;local&quot; for none</source>
        <translation>“%1”不是坐标系：请输入 EPSG 及其编号（例如 EPSG:32633），无坐标系时输入“local”</translation>
    </message>
    <message>
        <source>EPSG:%1 is not in the PROJ database of coordinate systems</source>
        <translation>PROJ 坐标系数据库中没有 EPSG:%1</translation>
    </message>
    <message>
        <source>EPSG:%1 is not a system of eastings and northings (or longitudes and latitudes)</source>
        <translation>EPSG:%1 不是以东坐标和北坐标（或经度和纬度）表示的坐标系</translation>
    </message>
    <message>
        <source>GDAL has no driver for %1</source>
        <translation>GDAL 没有 %1 的驱动程序</translation>
    </message>
    <message>
        <source>%1 is not in the PROJ database of coordinate systems</source>
        <translation>PROJ 坐标系数据库中没有 %1</translation>
    </message>
    <message>
        <source>no transformation from %1 to WGS 84: %2</source>
        <translation>无法从 %1 转换到 WGS 84：%2</translation>
    </message>
    <message>
        <source>the file cannot be created</source>
        <translation>无法创建文件</translation>
    </message>
    <message>
        <source>the layer cannot be created</source>
        <translation>无法创建图层</translation>
    </message>
    <message>
        <source>the fields cannot be created</source>
        <translation>无法创建字段</translation>
    </message>
    <message>
        <source>the file cannot be written</source>
        <translation>无法写入文件</translation>
    </message>
    <message>
        <source>row %1 (easting %2, northing %3) cannot be placed in WGS 84 from %4</source>
        <translation>第 %1 行（东坐标 %2，北坐标 %3）无法从 %4 转换到 WGS 84</translation>
    </message>
    <message>
        <source>no row has numbers for easting and northing; nothing was exported</source>
        <translation>没有任何一行的东坐标和北坐标是数字；未导出任何内容</translation>
    </message>
    <message>
        <source>%1 is written in WGS 84 longitude and latitude, so it needs the coordinate system of the points: choose one by its EPSG code (the points have a local system now)</source>
        <translation>%1 以 WGS 84 经纬度写出，因此需要点的坐标系：请按 EPSG 编号选择坐标系（当前为本地坐标系）</translation>
    </message>
    <message>
        <source>the name of a shapefile ends in .shp</source>
        <translation>Shapefile 的文件名须以 .shp 结尾</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>它是文件夹</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>它不是普通文件</translation>
    </message>
    <message>
        <source>the file is read-only</source>
        <translation>文件是只读的</translation>
    </message>
    <message>
        <source>its folder takes no new file (%1)</source>
        <translation>其所在文件夹无法创建新文件（%1）</translation>
    </message>
    <message>
        <source>the file was not written</source>
        <translation>文件未写入</translation>
    </message>
    <message>
        <source>the spatial index cannot be made: %1</source>
        <translation>无法建立空间索引：%1</translation>
    </message>
    <message>
        <source>GIS formats are not available: the GDAL module cannot be opened (%1)</source>
        <translation>GIS 格式不可用：无法打开 GDAL 模块（%1）</translation>
    </message>
    <message>
        <source>GIS formats are not available: the GDAL module %1 belongs to another version of the program</source>
        <translation>GIS 格式不可用：GDAL 模块 %1 属于本程序的另一个版本</translation>
    </message>
    <message>
        <source>GIS formats are not available: the GDAL module is missing</source>
        <translation>GIS 格式不可用：缺少 GDAL 模块</translation>
    </message>
    <message>
        <source>row %1: the name is longer than the %2 bytes a shapefile holds</source>
        <translation>第 %1 行：点名超过了 Shapefile 所能容纳的 %2 字节</translation>
    </message>
    <message>
        <source>row %1: the code is longer than the %2 bytes a shapefile holds</source>
        <translation>第 %1 行：编码超过了 Shapefile 所能容纳的 %2 字节</translation>
    </message>
    <message>
        <source>it is a link of another user in a folder everyone may write to, and such a link is not followed</source>
        <translation>它是其他用户在所有人都可写入的文件夹中创建的链接，此类链接不会被跟随</translation>
    </message>
</context>
<context>
    <name>pointexportcommand</name>
    <message>
        <source>Exporting %1</source>
        <translation>正在导出 %1</translation>
    </message>
    <message>
        <source>%1 was not exported: %2</source>
        <translation>未导出 %1：%2</translation>
    </message>
    <message>
        <source>1 point was exported to %1.</source>
        <translation>已将 1 个点导出到 %1。</translation>
    </message>
    <message>
        <source>%1 points were exported to %2.</source>
        <translation>已将 %1 个点导出到 %2。</translation>
    </message>
    <message>
        <source>%1 was not exported.</source>
        <translation>%1 未导出。</translation>
    </message>
    <message>
        <source>1 row was left out: it has no easting and no northing.</source>
        <translation>1 行已略去：它没有东坐标和北坐标。</translation>
    </message>
    <message>
        <source>%1 rows were left out: they have no easting and no northing.</source>
        <translation>%1 行已略去：它们没有东坐标和北坐标。</translation>
    </message>
</context>
<context>
    <name>refusedrows</name>
    <message>
        <source>point number</source>
        <translation>点号</translation>
    </message>
    <message>
        <source>name</source>
        <translation>点名</translation>
    </message>
    <message>
        <source>easting</source>
        <translation>东坐标</translation>
    </message>
    <message>
        <source>northing</source>
        <translation>北坐标</translation>
    </message>
    <message>
        <source>elevation</source>
        <translation>高程</translation>
    </message>
    <message>
        <source>code</source>
        <translation>编码</translation>
    </message>
    <message>
        <source>row %1 (no name)</source>
        <translation>第 %1 行（无点名）</translation>
    </message>
    <message>
        <source>row %1 (%2)</source>
        <translation>第 %1 行（%2）</translation>
    </message>
    <message>
        <source>%1: the %2 is not a number: %3</source>
        <translation>%1：%2不是数字：%3</translation>
    </message>
    <message>
        <source>%1: the %2 is empty</source>
        <translation>%1：%2为空</translation>
    </message>
    <message>
        <source>%1: the %2 holds a comma, which would read back as a field separator: %3</source>
        <translation>%1：%2含有逗号，读回时会被当作字段分隔符：%3</translation>
    </message>
    <message>
        <source>1 row cannot be written as it stands</source>
        <translation>1 行无法按原样写入</translation>
    </message>
    <message>
        <source>%1 rows cannot be written as they stand</source>
        <translation>%1 行无法按原样写入</translation>
    </message>
    <message>
        <source>and 1 more row</source>
        <translation>另有 1 行</translation>
    </message>
    <message>
        <source>and %1 more rows</source>
        <translation>另有 %1 行</translation>
    </message>
    <message>
        <source>%1: the %2 holds &quot;%3&quot; (%4), which the code page cannot hold</source>
        <translation>%1：%2 含有“%3”（%4），该代码页无法容纳</translation>
    </message>
</context>
<context>
    <name>regularfile</name>
    <message>
        <source>it is not a regular file</source>
        <translation>它不是普通文件</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>它是文件夹</translation>
    </message>
</context>
</TS>
