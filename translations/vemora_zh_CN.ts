<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
  <context>
    <name>ab</name>
    <message>
      <source>%1 copied to %2</source>
      <translation>%1 已复制到 %2</translation>
    </message>
    <message>
      <source>%1: 1 setting sent</source>
      <translation>%1: 已发送 1 项参数</translation>
    </message>
    <message>
      <source>%1: %2 settings sent</source>
      <translation>%1: 已发送 %2 项参数</translation>
    </message>
    <message>
      <source>Switching to %1</source>
      <translation>切换到 %1, 正在发送参数</translation>
    </message>
  </context>
  <context>
    <name>ab_buttons</name>
    <message>
      <source>The processor is disconnected. A/B slot %1 holds other settings than the current slot %2.

Clear the slots?
Yes: both become the current settings, A active.
No: keep both to compare again after reconnecting.</source>
      <translation>处理器已断开。A/B 比较中 %1 组的设置与当前的 %2 组不同。

清除两组吗?
是: 两组都变为当前设置, A 组有效。
否: 保留两组, 重新连接后可继续比较。</translation>
    </message>
  </context>
  <context>
    <name>about</name>
    <message>
      <source>About Vemora</source>
      <translation>关于 Vemora</translation>
    </message>
    <message>
      <source>Vemora editor</source>
      <translation>Vemora 编辑器</translation>
    </message>
    <message>
      <source>Version %1</source>
      <translation>版本 %1</translation>
    </message>
    <message>
      <source>Editor for the Vemora karaoke audio processor: every setting of the processor, its stored presets and effect files on the PC.</source>
      <translation>Vemora 卡拉OK音频处理器的编辑软件: 调整处理器的全部参数, 管理机内预设和电脑上的参数文件。</translation>
    </message>
  </context>
  <context>
    <name>about_dlg</name>
    <message>
      <source>OK</source>
      <translation>确定</translation>
    </message>
  </context>
  <context>
    <name>app_language</name>
    <message>
      <source>The interface language could not be read from %1: %2.
The editor starts in English and leaves the file as it is.</source>
      <translation>无法读取界面语言: %1
%2
编辑器以英文启动，文件保持不变。</translation>
    </message>
    <message>
      <source>The interface language could not be saved to %1: %2.
The editor starts in English; the next start may not keep it.</source>
      <translation>无法保存界面语言: %1
%2
本次以中文启动，下次启动时可能不使用此语言。</translation>
    </message>
  </context>
  <context>
    <name>captions</name>
    <message>
      <source>vol</source>
      <translation>音量</translation>
    </message>
    <message>
      <source>delay</source>
      <translation>延时</translation>
    </message>
    <message>
      <source>DC</source>
      <translation>DC</translation>
    </message>
    <message>
      <source>noise</source>
      <translation>静噪</translation>
    </message>
    <message>
      <source>feeb</source>
      <translation>啸叫</translation>
    </message>
    <message>
      <source>Audio in</source>
      <translation>音源输入</translation>
    </message>
    <message>
      <source>HP filter</source>
      <translation>高通滤波器</translation>
    </message>
    <message>
      <source>LP filter</source>
      <translation>低通滤波器</translation>
    </message>
    <message>
      <source>MUSIC</source>
      <translation>音乐</translation>
    </message>
    <message>
      <source>MIC</source>
      <translation>话筒</translation>
    </message>
    <message>
      <source>SPDIF</source>
      <translation>数字</translation>
    </message>
    <message>
      <source>ANALOG</source>
      <translation>模拟</translation>
    </message>
    <message>
      <source>BT</source>
      <translation>蓝牙</translation>
    </message>
    <message>
      <source>Type</source>
      <translation>类型</translation>
    </message>
    <message>
      <source>Fre</source>
      <translation>频率</translation>
    </message>
    <message>
      <source>Qval</source>
      <translation>Q值</translation>
    </message>
    <message>
      <source>Gain</source>
      <translation>增益</translation>
    </message>
    <message>
      <source>SPDIF input</source>
      <translation>光纤输入</translation>
    </message>
    <message>
      <source>ANALOG input</source>
      <translation>模拟输入</translation>
    </message>
    <message>
      <source>BT input</source>
      <translation>蓝牙输入</translation>
    </message>
    <message>
      <source>MIC input</source>
      <translation>话筒输入</translation>
    </message>
    <message>
      <source>L Predelay gain:</source>
      <translation>左预延时音量:</translation>
    </message>
    <message>
      <source>L Predelay time:</source>
      <translation>左预延时时间:</translation>
    </message>
    <message>
      <source>L Echo gain:</source>
      <translation>左回声音量:</translation>
    </message>
    <message>
      <source>L Echo times:</source>
      <translation>左回声时间:</translation>
    </message>
    <message>
      <source>L Echo repeat:</source>
      <translation>左回声重复数:</translation>
    </message>
    <message>
      <source>R Predelay gain:</source>
      <translation>右预延时音量:</translation>
    </message>
    <message>
      <source>R Predelay time:</source>
      <translation>右预延时时间:</translation>
    </message>
    <message>
      <source>R Echo gain:</source>
      <translation>右回声音量:</translation>
    </message>
    <message>
      <source>R Echo times:</source>
      <translation>右回声时间:</translation>
    </message>
    <message>
      <source>R Echo repeat:</source>
      <translation>右回声重复数:</translation>
    </message>
    <message>
      <source>Decay:</source>
      <translation>衰减系数:</translation>
    </message>
    <message>
      <source>DIR:</source>
      <translation>直达声音量:</translation>
    </message>
    <message>
      <source>Color:</source>
      <translation>音色:</translation>
    </message>
    <message>
      <source>Early diffuser:</source>
      <translation>早期扩散量:</translation>
    </message>
    <message>
      <source>Decay diffuser:</source>
      <translation>后期扩散量:</translation>
    </message>
    <message>
      <source>Damping:</source>
      <translation>阻尼系数:</translation>
    </message>
    <message>
      <source>WET:</source>
      <translation>湿声音量:</translation>
    </message>
    <message>
      <source>Link Setup</source>
      <translation>输出关联设置</translation>
    </message>
    <message>
      <source>Copy Parm</source>
      <translation>通道复制</translation>
    </message>
    <message>
      <source>Recall params from memory</source>
      <translation>调用机内参数</translation>
    </message>
    <message>
      <source>Store params to memory</source>
      <translation>保存参数到机器</translation>
    </message>
    <message>
      <source>DC</source>
      <comment>Chinese layout 1</comment>
      <translation>直通</translation>
    </message>
    <message>
      <source>L Predelay time:</source>
      <comment>Chinese layout 1</comment>
      <translation>左通道预延时时间:</translation>
    </message>
    <message>
      <source>L Predelay gain:</source>
      <comment>Chinese layout 1</comment>
      <translation>左通道预延时音量:</translation>
    </message>
    <message>
      <source>R Predelay time:</source>
      <comment>Chinese layout 1</comment>
      <translation>右通道预延时时间:</translation>
    </message>
    <message>
      <source>R Predelay gain:</source>
      <comment>Chinese layout 1</comment>
      <translation>右通道预延时音量:</translation>
    </message>
  </context>
  <context>
    <name>captions.button</name>
    <message>
      <source>p-ph</source>
      <translation>正相</translation>
    </message>
    <message>
      <source>n-ph</source>
      <translation>反相</translation>
    </message>
    <message>
      <source>Disconnect</source>
      <translation>未连接</translation>
    </message>
    <message>
      <source>Connected</source>
      <translation>已连接</translation>
    </message>
    <message>
      <source>MIX</source>
      <translation>输入</translation>
    </message>
    <message>
      <source>RST</source>
      <translation>重置</translation>
    </message>
    <message>
      <source>MIC</source>
      <translation>话筒</translation>
    </message>
    <message>
      <source>echo</source>
      <translation>回声</translation>
    </message>
    <message>
      <source>reveb</source>
      <translation>混响</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>确定</translation>
    </message>
    <message>
      <source>Quit</source>
      <translation>退出</translation>
    </message>
    <message>
      <source>Cancel</source>
      <translation>取消</translation>
    </message>
    <message>
      <source>Recall</source>
      <translation>调用</translation>
    </message>
    <message>
      <source>Rename</source>
      <translation>命名</translation>
    </message>
    <message>
      <source>Save</source>
      <translation>保存</translation>
    </message>
    <message>
      <source>Sync,wait</source>
      <translation>同步中,稍候</translation>
    </message>
    <message>
      <source>Device unbind</source>
      <translation>设备断开</translation>
    </message>
    <message>
      <source>Import,wait</source>
      <translation>导入中,稍候</translation>
    </message>
    <message>
      <source>Exprot,wait</source>
      <translation>导出中,稍候</translation>
    </message>
    <message>
      <source>Link</source>
      <translation>联调</translation>
    </message>
    <message>
      <source>Copy Parm</source>
      <translation>参数复制</translation>
    </message>
    <message>
      <source>CopyTo</source>
      <translation>复制到</translation>
    </message>
  </context>
  <context>
    <name>captions.check</name>
    <message>
      <source>Link</source>
      <translation>允许关联</translation>
    </message>
    <message>
      <source>AutoSwiMode</source>
      <translation>模式自动切换</translation>
    </message>
    <message>
      <source>Show</source>
      <translation>显示</translation>
    </message>
  </context>
  <context>
    <name>captions.group</name>
    <message>
      <source>Source</source>
      <translation>源通道</translation>
    </message>
    <message>
      <source>Destination</source>
      <translation>目标通道</translation>
    </message>
    <message>
      <source>Item</source>
      <translation>选项</translation>
    </message>
  </context>
  <context>
    <name>channel_names</name>
    <message>
      <source>The channel names could not be read from %1: %2.
They are shown empty and the file is left as it is.</source>
      <translation>读取通道名称失败：%1
%2
名称显示为空，文件保持不变。</translation>
    </message>
    <message>
      <source>The channel names could not be written to %1: %2.
Names changed now are kept only until the editor closes.</source>
      <translation>写文件失败！
%1
%2
本次修改的通道名称只保留到编辑器关闭。</translation>
    </message>
    <message>
      <source>The channel names were not saved: %1 could not be read (%2), so it is left as it is.</source>
      <translation>通道名称未保存：无法读取 %1（%2），文件保持不变。</translation>
    </message>
    <message>
      <source>not UTF-16LE text starting with the FF FE mark</source>
      <translation>不是以 FF FE 标记开头的 UTF-16LE 文本</translation>
    </message>
  </context>
  <context>
    <name>child_frame</name>
    <message>
      <source>Reading settings</source>
      <translation>同步参数</translation>
    </message>
  </context>
  <context>
    <name>compare</name>
    <message>
      <source>Main page / inputs</source>
      <translation>主页 / 输入</translation>
    </message>
    <message>
      <source>Ganging</source>
      <translation>输出关联</translation>
    </message>
    <message>
      <source>Microphone</source>
      <translation>话筒</translation>
    </message>
    <message>
      <source>Echo</source>
      <translation>回声</translation>
    </message>
    <message>
      <source>Reverb</source>
      <translation>混响</translation>
    </message>
    <message>
      <source>Output CH</source>
      <translation>输出 CH</translation>
    </message>
    <message>
      <source>Sending mine to the processor</source>
      <translation>正在把我的参数发送到处理器</translation>
    </message>
    <message>
      <source>Sent to the processor</source>
      <translation>已发送到处理器</translation>
    </message>
  </context>
  <context>
    <name>compare_dlg</name>
    <message>
      <source>Compare with the processor</source>
      <translation>与处理器比较</translation>
    </message>
    <message>
      <source>These settings were changed while no processor was connected, and the processor holds other values. Choose whose values both sides keep:</source>
      <translation>以下参数在未连接处理器时修改过, 与处理器中的值不同。请选择两边都采用哪一方的值:</translation>
    </message>
    <message>
      <source>Send mine to the processor</source>
      <translation>把我的发送到处理器</translation>
    </message>
    <message>
      <source>Keep the processor&apos;s</source>
      <translation>保留处理器的</translation>
    </message>
    <message>
      <source>Setting</source>
      <translation>参数</translation>
    </message>
    <message>
      <source>Mine</source>
      <translation>我的</translation>
    </message>
    <message>
      <source>Processor</source>
      <translation>处理器</translation>
    </message>
  </context>
  <context>
    <name>connection</name>
    <message>
      <source>Disconnect</source>
      <translation>未连接</translation>
    </message>
    <message>
      <source>Sync,wait</source>
      <translation>同步中,稍候</translation>
    </message>
    <message>
      <source>Connected</source>
      <translation>已连接</translation>
    </message>
    <message>
      <source>Device unbind</source>
      <translation>设备断开</translation>
    </message>
    <message>
      <source>Sync failed,retry</source>
      <translation>同步未完成,重试</translation>
    </message>
    <message>
      <source>Disconnect from the processor</source>
      <translation>断开与处理器的连接</translation>
    </message>
    <message>
      <source>The processor stopped answering: read all settings again</source>
      <translation>处理器没有应答: 再次读取全部参数</translation>
    </message>
    <message>
      <source>Reading every setting from the processor; click to connect again</source>
      <translation>正在读取处理器的全部参数; 点击重新连接</translation>
    </message>
    <message>
      <source>Connect to the processor and read all its settings</source>
      <translation>连接处理器并读取全部参数</translation>
    </message>
    <message>
      <source>Connected, read matche params......</source>
      <translation>已连接, 正在同步数据中......</translation>
    </message>
    <message>
      <source>Params sync finished...</source>
      <translation>机器参数同步完成...</translation>
    </message>
    <message>
      <source>Sync did not finish: the processor stopped answering; click the link button to retry</source>
      <translation>同步未完成: 处理器没有应答, 点击连接按钮重试</translation>
    </message>
    <message>
      <source>Not connect</source>
      <translation>未连接</translation>
    </message>
    <message>
      <source>Disconnected</source>
      <translation>已断开</translation>
    </message>
    <message>
      <source>The password was not accepted: the processor stays locked.</source>
      <translation>密码不正确，处理器仍处于锁定状态。</translation>
    </message>
    <message>
      <source>Locked: the processor ignores changes until it is unlocked</source>
      <translation>已锁定：处理器在解锁前忽略更改</translation>
    </message>
    <message>
      <source>The processor is locked: it ignores changes until it is unlocked. The editor shows and sends them, but they take no effect.

To unlock it, disconnect and connect again with the connect button, then log in with the password in the login dialog.</source>
      <translation>处理器已锁定：解锁前它会忽略所有更改。编辑器仍显示并发送这些更改，但它们不会生效。

解锁方法：用连接按钮断开并重新连接，然后在登录对话框中输入密码。</translation>
    </message>
    <message>
      <source>No processor was found: check that it is switched on and its USB cable is plugged in.</source>
      <translation>未找到处理器: 请确认处理器已通电, USB 线已连接。</translation>
    </message>
    <message>
      <source>The processor is present but this user may not open it. Copy packaging/linux/70-vemora.rules to /etc/udev/rules.d/ (the Debian package installs it already) and plug the processor in again.</source>
      <translation>已找到处理器, 但当前用户无权访问。请把 packaging/linux/70-vemora.rules 复制到 /etc/udev/rules.d/ (安装 Debian 软件包时已自动安装), 然后重新插拔处理器。</translation>
    </message>
    <message>
      <source>The processor is present but this user may not open it.</source>
      <translation>已找到处理器, 但当前用户无权访问。</translation>
    </message>
    <message>
      <source>The processor is busy: another program (another editor or vemora-cli) is using it. Close that program and connect again.</source>
      <translation>处理器正被其他程序占用 (例如另一个编辑器或 vemora-cli)。请关闭该程序后重新连接。</translation>
    </message>
    <message>
      <source>The processor is present but could not be opened. Plug it in again and retry.</source>
      <translation>已找到处理器, 但无法打开。请重新插拔处理器后再试。</translation>
    </message>
    <message>
      <source>Without a processor the editor runs as: vemora --simulate</source>
      <translation>不连接处理器也可以试用编辑器: vemora --simulate</translation>
    </message>
  </context>
  <context>
    <name>copy_dlg</name>
    <message>
      <source>Nothing to copy: tick at least one channel under Destination and one item (PEQ, Delay, HPF/LPF).</source>
      <translation>没有可复制的内容：请在“目标通道”中至少勾选一个通道，并至少勾选一项（PEQ、延时、HPF/LPF）。</translation>
    </message>
    <message>
      <source>Copy ?</source>
      <translation>是否复制 ?</translation>
    </message>
    <message>
      <source>Delay</source>
      <translation>延时</translation>
    </message>
  </context>
  <context>
    <name>curve_overlays</name>
    <message>
      <source>PNG images (*.png)</source>
      <translation>PNG 图像 (*.png)</translation>
    </message>
    <message>
      <source>SVG drawings (*.svg)</source>
      <translation>SVG 矢量图 (*.svg)</translation>
    </message>
    <message>
      <source>CSV files (*.csv)</source>
      <translation>CSV 文件 (*.csv)</translation>
    </message>
    <message>
      <source>Responses (*.txt *.csv *.frd);;All files (*)</source>
      <translation>频响曲线 (*.txt *.csv *.frd);;所有文件 (*)</translation>
    </message>
    <message>
      <source>Target: %1</source>
      <translation>目标: %1</translation>
    </message>
    <message>
      <source>Measurement: %1</source>
      <translation>测量: %1</translation>
    </message>
    <message>
      <source> (not aligned: no common data there)</source>
      <translation> (未对齐: 该处两条曲线没有共同数据)</translation>
    </message>
    <message>
      <source>Predicted with this EQ</source>
      <translation>加上本通道均衡的预测</translation>
    </message>
    <message>
      <source>The measurement cannot be read:
%1: %2</source>
      <translation>无法读取测量曲线:
%1: %2</translation>
    </message>
    <message>
      <source>The target cannot be read:
%1: %2</source>
      <translation>无法读取目标曲线:
%1: %2</translation>
    </message>
    <message>
      <source>The curves cannot be saved:
%1: %2</source>
      <translation>无法保存曲线:
%1: %2</translation>
    </message>
    <message>
      <source>Align at</source>
      <translation>对齐于</translation>
    </message>
    <message>
      <source>Frequency (Hz):</source>
      <translation>频率 (Hz):</translation>
    </message>
    <message>
      <source>Best fit</source>
      <translation>最佳拟合</translation>
    </message>
    <message>
      <source>From (Hz):</source>
      <translation>起始 (Hz):</translation>
    </message>
    <message>
      <source>To (Hz):</source>
      <translation>终止 (Hz):</translation>
    </message>
    <message>
      <source>Load measurement…</source>
      <translation>载入测量曲线…</translation>
    </message>
    <message>
      <source>Load target…</source>
      <translation>载入目标曲线…</translation>
    </message>
    <message>
      <source>Align the measurement</source>
      <translation>对齐测量曲线</translation>
    </message>
    <message>
      <source>Not aligned</source>
      <translation>不对齐</translation>
    </message>
    <message>
      <source>At a frequency…</source>
      <translation>在某一频率…</translation>
    </message>
    <message>
      <source>Best fit over a range…</source>
      <translation>在某一范围内最佳拟合…</translation>
    </message>
    <message>
      <source>Remove the measurement</source>
      <translation>移除测量曲线</translation>
    </message>
    <message>
      <source>Remove the target</source>
      <translation>移除目标曲线</translation>
    </message>
    <message>
      <source>Fit to target…</source>
      <translation>拟合到目标…</translation>
    </message>
    <message>
      <source>Save the curves as PNG…</source>
      <translation>将曲线保存为 PNG…</translation>
    </message>
    <message>
      <source>Save the curves as SVG…</source>
      <translation>将曲线保存为 SVG…</translation>
    </message>
    <message>
      <source>Save the curves as CSV…</source>
      <translation>将曲线保存为 CSV…</translation>
    </message>
    <message>
      <source>Load a measurement and a target first.</source>
      <translation>请先载入测量曲线和目标曲线。</translation>
    </message>
    <message>
      <source>The measurement and the target share no frequency between 20 Hz and 16 kHz.</source>
      <translation>测量曲线与目标曲线在 20 Hz 到 16 kHz 之间没有共同的频率。</translation>
    </message>
    <message>
      <source>This channel cannot be fitted.</source>
      <translation>此通道无法拟合。</translation>
    </message>
    <message>
      <source>Fit to target</source>
      <translation>拟合到目标</translation>
    </message>
    <message>
      <source>Bands of %1 fitted to the target: %2</source>
      <translation>%1 的频段已拟合到目标: %2</translation>
    </message>
  </context>
  <context>
    <name>echo</name>
    <message>
      <source>L Echo gain</source>
      <translation>左回声音量</translation>
    </message>
    <message>
      <source>L Echo times</source>
      <translation>左回声时间</translation>
    </message>
    <message>
      <source>L Echo repeat</source>
      <translation>左回声重复数</translation>
    </message>
    <message>
      <source>R Echo gain</source>
      <translation>右回声音量</translation>
    </message>
    <message>
      <source>R Echo times</source>
      <translation>右回声时间</translation>
    </message>
    <message>
      <source>R Echo repeat</source>
      <translation>右回声重复数</translation>
    </message>
    <message>
      <source>L Predelay gain</source>
      <translation>左预延时音量</translation>
    </message>
    <message>
      <source>L Predelay time</source>
      <translation>左预延时时间</translation>
    </message>
    <message>
      <source>R Predelay gain</source>
      <translation>右预延时音量</translation>
    </message>
    <message>
      <source>R Predelay time</source>
      <translation>右预延时时间</translation>
    </message>
  </context>
  <context>
    <name>editor_session</name>
    <message>
      <source>Done</source>
      <translation>完成</translation>
    </message>
    <message>
      <source>Stopped before every setting was sent</source>
      <translation>已停止, 部分参数未发送</translation>
    </message>
    <message>
      <source>Undo sent to the processor</source>
      <translation>撤销已发送到处理器</translation>
    </message>
    <message>
      <source>Redo sent to the processor</source>
      <translation>重做已发送到处理器</translation>
    </message>
    <message>
      <source>Channel settings copied</source>
      <translation>参数复制完成</translation>
    </message>
    <message>
      <source>Importing,wait</source>
      <translation>导入中,稍候</translation>
    </message>
    <message>
      <source>Import params......</source>
      <translation>正在导入参数, 请稍候......</translation>
    </message>
    <message>
      <source>Import finished!</source>
      <translation>导入参数完成!</translation>
    </message>
    <message>
      <source>Copying channel settings</source>
      <translation>参数复制中</translation>
    </message>
    <message>
      <source>Redoing</source>
      <translation>重做中</translation>
    </message>
    <message>
      <source>Undoing</source>
      <translation>撤销中</translation>
    </message>
    <message>
      <source>Nothing to undo: the history starts anew after a sync</source>
      <translation>无可撤销：同步后撤销记录重新开始</translation>
    </message>
    <message>
      <source>Nothing to undo</source>
      <translation>无可撤销</translation>
    </message>
    <message>
      <source>Undo: </source>
      <translation>撤销: </translation>
    </message>
    <message>
      <source>Nothing to redo</source>
      <translation>无可重做</translation>
    </message>
    <message>
      <source>Redo: </source>
      <translation>重做: </translation>
    </message>
  </context>
  <context>
    <name>edits</name>
    <message>
      <source>on</source>
      <translation>开</translation>
    </message>
    <message>
      <source>off</source>
      <translation>关</translation>
    </message>
    <message>
      <source>Mic</source>
      <translation>话筒</translation>
    </message>
    <message>
      <source>Echo</source>
      <translation>回声</translation>
    </message>
    <message>
      <source>Reverb</source>
      <translation>混响</translation>
    </message>
    <message>
      <source> band </source>
      <translation> 频段</translation>
    </message>
    <message>
      <source> volume</source>
      <translation> 音量</translation>
    </message>
    <message>
      <source> phase</source>
      <translation> 相位</translation>
    </message>
    <message>
      <source> mute</source>
      <translation> 静音</translation>
    </message>
    <message>
      <source> low-pass</source>
      <translation> 低通</translation>
    </message>
    <message>
      <source> high-pass</source>
      <translation> 高通</translation>
    </message>
    <message>
      <source> delay</source>
      <translation> 延时</translation>
    </message>
    <message>
      <source> mix</source>
      <translation> 混音</translation>
    </message>
    <message>
      <source> effect level</source>
      <translation> 效果音量</translation>
    </message>
    <message>
      <source>Feedback</source>
      <translation>啸叫抑制</translation>
    </message>
    <message>
      <source>Noise gate</source>
      <translation>静噪</translation>
    </message>
    <message>
      <source> level</source>
      <translation> 音量</translation>
    </message>
    <message>
      <source>Audio in</source>
      <translation>音源输入</translation>
    </message>
    <message>
      <source>Digital input</source>
      <translation>数字输入</translation>
    </message>
    <message>
      <source>Auto mode switching</source>
      <translation>模式自动切换</translation>
    </message>
    <message>
      <source>Ganging</source>
      <translation>允许关联</translation>
    </message>
    <message>
      <source>Gang of output </source>
      <translation>关联 输出</translation>
    </message>
    <message>
      <source>type</source>
      <translation>类型</translation>
    </message>
    <message>
      <source>freq</source>
      <translation>频率</translation>
    </message>
    <message>
      <source>bypassed</source>
      <translation>旁通</translation>
    </message>
    <message>
      <source>inverted</source>
      <translation>反相</translation>
    </message>
    <message>
      <source>normal</source>
      <translation>正相</translation>
    </message>
    <message>
      <source>muted</source>
      <translation>静音</translation>
    </message>
    <message>
      <source>unmuted</source>
      <translation>有声</translation>
    </message>
    <message>
      <source> (and %1 more)</source>
      <translation>（另 %1 项）</translation>
    </message>
  </context>
  <context>
    <name>edits.field</name>
    <message>
      <source>on</source>
      <translation>开关</translation>
    </message>
    <message>
      <source>type</source>
      <translation>类型</translation>
    </message>
    <message>
      <source>Q</source>
      <translation>Q值</translation>
    </message>
    <message>
      <source>freq</source>
      <translation>频率</translation>
    </message>
    <message>
      <source>gain</source>
      <translation>增益</translation>
    </message>
  </context>
  <context>
    <name>effect_dlg</name>
    <message>
      <source>LPF</source>
      <translation>低通</translation>
    </message>
    <message>
      <source>MIC ECHO</source>
      <translation>话筒回声</translation>
    </message>
    <message>
      <source>MIC reverb</source>
      <translation>话筒混响</translation>
    </message>
  </context>
  <context>
    <name>effect_file</name>
    <message>
      <source>%1; outside the range, %2 used (%3)</source>
      <translation>%1；超出范围，使用 %2（%3）</translation>
    </message>
    <message>
      <source>%1: no [%2] section: not an effect file</source>
      <translation>%1: 没有 [%2] 段，不是参数文件</translation>
    </message>
    <message>
      <source>%1: no setting in its [%2] section: nothing was loaded</source>
      <translation>%1: [%2] 段中没有任何参数，未导入任何内容</translation>
    </message>
    <message>
      <source>These values of the effect file were outside their ranges; the nearest allowed values are used:
</source>
      <translation>参数文件中以下数值超出范围, 已改用范围内最接近的数值:
</translation>
    </message>
    <message>
      <source>%1 = %2, %3 used</source>
      <translation>%1 = %2, 使用 %3</translation>
    </message>
    <message>
      <source>
and %1 more</source>
      <translation>
另有 %1 项</translation>
    </message>
    <message>
      <source>… and %1 more</source>
      <translation>… 另有 %1 项</translation>
    </message>
    <message>
      <source>Values that are not plain integers, read by their sign and leading digits:
</source>
      <translation>以下数值不是纯整数，按符号和开头的数字读取：
</translation>
    </message>
    <message>
      <source> is empty, the default </source>
      <translation> 为空，取默认值 </translation>
    </message>
    <message>
      <source> was read as </source>
      <translation> 读作 </translation>
    </message>
  </context>
  <context>
    <name>eq_page_dlg</name>
    <message>
      <source>Band %1 is on. Click to bypass it.</source>
      <translation>第%1段已开启：单击旁通本段</translation>
    </message>
    <message>
      <source>Band %1 is bypassed and has no effect. Click to switch it on.</source>
      <translation>第%1段已旁通（不起作用）：单击开启本段</translation>
    </message>
    <message>
      <source>Import filters…</source>
      <translation>导入滤波器…</translation>
    </message>
    <message>
      <source>Export filters…</source>
      <translation>导出滤波器…</translation>
    </message>
    <message>
      <source>Bands of this channel from a measurement program&apos;s filter list</source>
      <translation>从测量软件的滤波器列表导入本通道的频段</translation>
    </message>
    <message>
      <source>This channel&apos;s bands as a filter list</source>
      <translation>把本通道的频段保存为滤波器列表</translation>
    </message>
    <message>
      <source>Curves…</source>
      <translation>曲线…</translation>
    </message>
    <message>
      <source>Measurement and target over the plot, fit to target, export</source>
      <translation>在图上显示测量与目标曲线、拟合到目标、导出</translation>
    </message>
  </context>
  <context>
    <name>file_errors</name>
    <message>
      <source>permission denied</source>
      <translation>没有访问权限</translation>
    </message>
    <message>
      <source>no such file or folder</source>
      <translation>文件或文件夹不存在</translation>
    </message>
    <message>
      <source>a part of the path is not a folder</source>
      <translation>路径中有一项不是文件夹</translation>
    </message>
    <message>
      <source>is a folder</source>
      <translation>是一个文件夹</translation>
    </message>
    <message>
      <source>no space left on the disk</source>
      <translation>磁盘空间不足</translation>
    </message>
    <message>
      <source>disk quota exceeded</source>
      <translation>超出磁盘配额</translation>
    </message>
    <message>
      <source>read-only file system</source>
      <translation>只读文件系统</translation>
    </message>
    <message>
      <source>file name too long</source>
      <translation>文件名过长</translation>
    </message>
    <message>
      <source>too many levels of links</source>
      <translation>链接层数过多</translation>
    </message>
    <message>
      <source>input/output error</source>
      <translation>输入输出错误</translation>
    </message>
    <message>
      <source>the file is busy</source>
      <translation>文件正被占用</translation>
    </message>
    <message>
      <source>not on the same file system</source>
      <translation>不在同一文件系统上</translation>
    </message>
  </context>
  <context>
    <name>filter_dlg</name>
    <message>
      <source>Filters not imported into %1</source>
      <translation>滤波器未导入到 %1</translation>
    </message>
    <message>
      <source>Add the preamp %1 dB to the MIC level</source>
      <translation>把前级增益 %1 dB 加到话筒音量</translation>
    </message>
    <message>
      <source>Filter lists (*.txt);;All files (*)</source>
      <translation>滤波器列表 (*.txt);;所有文件 (*)</translation>
    </message>
    <message>
      <source>Import filters</source>
      <translation>导入滤波器</translation>
    </message>
    <message>
      <source>%1 → %2: %3 filters for %4 bands</source>
      <translation>%1 → %2：%3 个滤波器，%4 个频段</translation>
    </message>
    <message>
      <source>File</source>
      <translation>文件</translation>
    </message>
    <message>
      <source>Filter in the file</source>
      <translation>文件中的滤波器</translation>
    </message>
    <message>
      <source>The processor gets</source>
      <translation>处理器得到</translation>
    </message>
    <message>
      <source>Largest difference: %1 dB at %2 Hz    dashed: the file&apos;s design    solid: the processor</source>
      <translation>最大差异：%1 dB（%2 Hz）    虚线：文件的设计    实线：处理器</translation>
    </message>
    <message>
      <source>Band %1 is switched off.</source>
      <translation>频段 %1 将关闭。</translation>
    </message>
    <message>
      <source>Bands %1–%2 are switched off.</source>
      <translation>频段 %1–%2 将关闭。</translation>
    </message>
    <message>
      <source>Skipped </source>
      <translation>已跳过 </translation>
    </message>
    <message>
      <source>Included </source>
      <translation>已包含 </translation>
    </message>
    <message>
      <source>Add the preamp %1 dB to the channel volume</source>
      <translation>把前级增益 %1 dB 加到通道音量</translation>
    </message>
    <message>
      <source>The file has no preamp</source>
      <translation>文件没有前级增益</translation>
    </message>
    <message>
      <source>Import</source>
      <translation>导入</translation>
    </message>
    <message>
      <source>Cancel</source>
      <translation>取消</translation>
    </message>
    <message>
      <source>Another transfer is still running; nothing was imported.</source>
      <translation>另一个传输仍在进行，未导入任何滤波器。</translation>
    </message>
    <message>
      <source>Another transfer is still running; try again when it ends.</source>
      <translation>另一个传输仍在进行，请稍候。</translation>
    </message>
    <message>
      <source>The filters cannot be imported:
%1: %2
Nothing changed.</source>
      <translation>无法导入滤波器：
%1：%2
未做任何更改。</translation>
    </message>
    <message>
      <source>Filters imported into %1: %2</source>
      <translation>滤波器已导入 %1：%2</translation>
    </message>
    <message>
      <source>The filters cannot be saved:
%1: %2</source>
      <translation>无法保存滤波器：
%1：%2</translation>
    </message>
    <message>
      <source>%1 is written as the 12 dB/oct filter of its family: its first-order section has no line of its own.</source>
      <translation>%1 以同类 12 dB/oct 滤波器写出：其一阶部分无法用一行表示。</translation>
    </message>
    <message>
      <source>Filters saved: </source>
      <translation>滤波器已保存：</translation>
    </message>
    <message>
      <source>Floor %1 dB: lower levels are drawn on this line</source>
      <translation>下限 %1 dB: 更低的电平画在此线上</translation>
    </message>
  </context>
  <context>
    <name>filter_fit</name>
    <message>
      <source>Preamp: </source>
      <translation>前级增益：</translation>
    </message>
    <message>
      <source>Filter %d (line %d): </source>
      <translation>滤波器 %d（第 %d 行）：</translation>
    </message>
    <message>
      <source>Filter %d (%s line %d): </source>
      <translation>滤波器 %d（%s 第 %d 行）：</translation>
    </message>
    <message>
      <source>slope %.3g dB/oct is out of range, %.3g dB/oct used</source>
      <translation>斜率 %.3g dB/倍频程 超出范围，改为 %.3g dB/倍频程</translation>
    </message>
    <message>
      <source>low shelf %+.1f dB is below the shelves&apos; floor: played as a high shelf %+.1f dB with the volume %.1f dB lower</source>
      <translation>低架 %+.1f dB 低于架式滤波器的下限：改为高架 %+.1f dB，音量降低 %.1f dB</translation>
    </message>
    <message>
      <source>high shelf %+.1f dB is below the shelves&apos; floor: played as a low shelf %+.1f dB with the volume %.1f dB lower</source>
      <translation>高架 %+.1f dB 低于架式滤波器的下限：改为低架 %+.1f dB，音量降低 %.1f dB</translation>
    </message>
    <message>
      <source>%.2f Hz is out of range, %.2f Hz used</source>
      <translation>%.2f Hz 超出范围，改为 %.2f Hz</translation>
    </message>
    <message>
      <source>Q %.3g is out of range, Q %.3g used</source>
      <translation>Q %.3g 超出范围，改为 Q %.3g</translation>
    </message>
    <message>
      <source>gain %+.1f dB is out of range, %+.1f dB used</source>
      <translation>增益 %+.1f dB 超出范围，改为 %+.1f dB</translation>
    </message>
    <message>
      <source>volume %+.1f dB is out of range, %+.1f dB used</source>
      <translation>音量 %+.1f dB 超出范围，改为 %+.1f dB</translation>
    </message>
    <message>
      <source>no crossover type has Q %.3g, </source>
      <translation>没有 Q %.3g 的分频滤波器，改用 </translation>
    </message>
    <message>
      <source> (Q %.3g) used</source>
      <translation>（Q %.3g）</translation>
    </message>
    <message>
      <source>the channel has one high-pass; this one is ignored</source>
      <translation>通道只有一个高通滤波器，此行已忽略</translation>
    </message>
    <message>
      <source>the channel has one low-pass; this one is ignored</source>
      <translation>通道只有一个低通滤波器，此行已忽略</translation>
    </message>
    <message>
      <source>no such channel</source>
      <translation>没有这个通道</translation>
    </message>
    <message>
      <source>the file holds no usable filter</source>
      <translation>文件中没有可用的滤波器</translation>
    </message>
    <message>
      <source>the file has %d filters for the channel&apos;s %d bands</source>
      <translation>文件有 %d 个滤波器，通道只有 %d 个频段</translation>
    </message>
  </context>
  <context>
    <name>filter_import</name>
    <message>
      <source> (OFF)</source>
      <translation> (关)</translation>
    </message>
    <message>
      <source>band %d: </source>
      <translation>频段 %d：</translation>
    </message>
    <message>
      <source> (off)</source>
      <translation> (关)</translation>
    </message>
    <message>
      <source>high-pass: </source>
      <translation>高通：</translation>
    </message>
    <message>
      <source>low-pass: </source>
      <translation>低通：</translation>
    </message>
    <message>
      <source>line %d</source>
      <translation>第 %d 行</translation>
    </message>
    <message>
      <source>%s line %d</source>
      <translation>%s 第 %d 行</translation>
    </message>
    <message>
      <source>, volume %+.1f dB</source>
      <translation>，音量 %+.1f dB</translation>
    </message>
    <message>
      <source>%s: included from %s</source>
      <translation>%s：包含自%s</translation>
    </message>
    <message>
      <source>comment</source>
      <translation>注释</translation>
    </message>
    <message>
      <source>not a filter</source>
      <translation>不是滤波器</translation>
    </message>
    <message>
      <source>unknown command</source>
      <translation>未知命令</translation>
    </message>
    <message>
      <source>not supported</source>
      <translation>不支持</translation>
    </message>
    <message>
      <source>empty slot</source>
      <translation>空位</translation>
    </message>
    <message>
      <source>unreadable value</source>
      <translation>数值无效</translation>
    </message>
    <message>
      <source>included file not read</source>
      <translation>未读取包含的文件</translation>
    </message>
    <message>
      <source>Importing filters......</source>
      <translation>正在导入滤波器, 请稍候......</translation>
    </message>
    <message>
      <source>Filters imported!</source>
      <translation>滤波器导入完成!</translation>
    </message>
  </context>
  <context>
    <name>guide_window</name>
    <message>
      <source>Vemora user guide</source>
      <translation>Vemora 使用说明</translation>
    </message>
    <message>
      <source>The user guide (%1) was not found in:
%2</source>
      <translation>未找到使用说明 (%1)，已查找：
%2</translation>
    </message>
  </context>
  <context>
    <name>input_list</name>
    <message>
      <source>analog</source>
      <translation>模拟</translation>
    </message>
    <message>
      <source>digitalA</source>
      <translation>光纤A</translation>
    </message>
    <message>
      <source>digitalB</source>
      <translation>光纤B</translation>
    </message>
    <message>
      <source>mixer</source>
      <translation>混合</translation>
    </message>
    <message>
      <source>BT</source>
      <translation>蓝牙</translation>
    </message>
  </context>
  <context>
    <name>login_dlg</name>
    <message>
      <source>The password has exactly four hexadecimal digits (0-9, A-F).</source>
      <translation>密码必须正好是四位十六进制数字（0-9、A-F）。</translation>
    </message>
    <message>
      <source>Login dialog</source>
      <translation>登录</translation>
    </message>
    <message>
      <source>User</source>
      <translation>用户</translation>
    </message>
    <message>
      <source>Supervisor</source>
      <translation>管理员</translation>
    </message>
    <message>
      <source>Show</source>
      <translation>显示</translation>
    </message>
    <message>
      <source>Password:</source>
      <translation>密码:</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>确定</translation>
    </message>
    <message>
      <source>Cancel</source>
      <translation>取消</translation>
    </message>
  </context>
  <context>
    <name>main_dlg</name>
    <message>
      <source>Loaded, not sent: compared with the processor when one connects</source>
      <translation>已载入, 未发送: 连接处理器后将与其比较</translation>
    </message>
    <message>
      <source>The effect file cannot be loaded:
%1
Nothing was imported; the processor keeps its setup.</source>
      <translation>无法导入参数文件:
%1
未导入任何参数，处理器的设置保持不变。</translation>
    </message>
    <message>
      <source>Saved: </source>
      <translation>参数已保存: </translation>
    </message>
    <message>
      <source>Not saved</source>
      <translation>参数未保存</translation>
    </message>
    <message>
      <source>The effect file cannot be saved:
%1
Nothing was written; a file already there is left as it is.</source>
      <translation>无法保存参数文件:
%1
未写入任何内容，原有文件保持不变。</translation>
    </message>
    <message>
      <source>Restore the factory settings?
Every parameter of the processor returns to its factory value.</source>
      <translation>恢复出厂设置？处理器的全部参数将回到出厂值。</translation>
    </message>
    <message>
      <source>MIC</source>
      <translation>话筒</translation>
    </message>
    <message>
      <source>for %1</source>
      <translation>调节: %1</translation>
    </message>
    <message>
      <source>The high-pass and low-pass filters above belong to %1</source>
      <translation>高通和低通滤波器作用于 %1</translation>
    </message>
    <message>
      <source>the microphone</source>
      <translation>话筒</translation>
    </message>
    <message>
      <source>Send the effect file to the processor?
%1
Every value it holds replaces the processor&apos;s setup now.</source>
      <translation>将效果文件发送到处理器？
%1
文件中的全部数值将立即替换处理器当前的设置。</translation>
    </message>
  </context>
  <context>
    <name>main_frame</name>
    <message>
      <source>%1 replaces %2, which was waiting to be opened</source>
      <translation>%1 取代了等待打开的 %2</translation>
    </message>
  </context>
  <context>
    <name>main_page</name>
    <message>
      <source>The interface language could not be saved to %1: %2.
The next start may not use this language.</source>
      <translation>无法保存界面语言: %1
%2
下次启动时可能不使用此语言。</translation>
    </message>
    <message>
      <source>Factory Reset</source>
      <translation>恢复出厂设置</translation>
    </message>
    <message>
      <source>Help</source>
      <translation>帮助</translation>
    </message>
    <message>
      <source>About</source>
      <translation>关于</translation>
    </message>
    <message>
      <source>Load Machine Preset</source>
      <translation>调用机内参数</translation>
    </message>
    <message>
      <source>Save As Machine Preset</source>
      <translation>保存参数到机内</translation>
    </message>
    <message>
      <source>Load PC Presets File</source>
      <translation>导入电脑上参数</translation>
    </message>
    <message>
      <source>Save As PC Presets File</source>
      <translation>导出参数到电脑</translation>
    </message>
    <message>
      <source>Presets</source>
      <translation>参数预设</translation>
    </message>
    <message>
      <source>MIC-EQ</source>
      <translation>话筒音效</translation>
    </message>
    <message>
      <source>MIC ECHO</source>
      <translation>话筒回声</translation>
    </message>
    <message>
      <source>MIC reverb</source>
      <translation>话筒混响</translation>
    </message>
    <message>
      <source>Input-CH</source>
      <translation>输入-通道</translation>
    </message>
    <message>
      <source>EQ-CH</source>
      <translation>音效-通道</translation>
    </message>
  </context>
  <context>
    <name>measurement_file</name>
    <message>
      <source>line %d: </source>
      <translation>第 %d 行：</translation>
    </message>
    <message>
      <source>comment</source>
      <translation>注释</translation>
    </message>
    <message>
      <source>column names</source>
      <translation>列名</translation>
    </message>
    <message>
      <source>not a point</source>
      <translation>不是数据点</translation>
    </message>
    <message>
      <source>unreadable value</source>
      <translation>数值无效</translation>
    </message>
    <message>
      <source>no level</source>
      <translation>缺少电平</translation>
    </message>
    <message>
      <source>frequency out of range</source>
      <translation>频率超出范围</translation>
    </message>
    <message>
      <source>frequency given before</source>
      <translation>频率重复</translation>
    </message>
  </context>
  <context>
    <name>mic_dlg</name>
    <message>
      <source>MIC-EQ</source>
      <translation>话筒音效</translation>
    </message>
  </context>
  <context>
    <name>names</name>
    <message>
      <source>System menu</source>
      <translation>系统菜单</translation>
    </message>
    <message>
      <source>Presets menu</source>
      <translation>预设菜单</translation>
    </message>
    <message>
      <source>Link outputs</source>
      <translation>输出联调</translation>
    </message>
    <message>
      <source>Copy channel settings</source>
      <translation>参数复制</translation>
    </message>
    <message>
      <source>Automatic mode switching</source>
      <translation>模式自动切换</translation>
    </message>
    <message>
      <source>Undo</source>
      <translation>撤销</translation>
    </message>
    <message>
      <source>Redo</source>
      <translation>重做</translation>
    </message>
    <message>
      <source>Processor connection</source>
      <translation>处理器连接</translation>
    </message>
    <message>
      <source>Minimise</source>
      <translation>最小化</translation>
    </message>
    <message>
      <source>Quit</source>
      <translation>退出</translation>
    </message>
    <message>
      <source>Setup A</source>
      <translation>设置 A</translation>
    </message>
    <message>
      <source>Setup B</source>
      <translation>设置 B</translation>
    </message>
    <message>
      <source>Copy A to B</source>
      <translation>把 A 复制到 B</translation>
    </message>
    <message>
      <source>Copy B to A</source>
      <translation>把 B 复制到 A</translation>
    </message>
    <message>
      <source>%1 level</source>
      <translation>%1音量</translation>
    </message>
    <message>
      <source>%1 fader</source>
      <translation>%1推子</translation>
    </message>
    <message>
      <source>%1 mute</source>
      <translation>%1静音</translation>
    </message>
    <message>
      <source>%1 polarity</source>
      <translation>%1相位</translation>
    </message>
    <message>
      <source>Audio input</source>
      <translation>音源输入</translation>
    </message>
    <message>
      <source>High-pass type</source>
      <translation>高通类型</translation>
    </message>
    <message>
      <source>High-pass frequency</source>
      <translation>高通频率</translation>
    </message>
    <message>
      <source>Low-pass type</source>
      <translation>低通类型</translation>
    </message>
    <message>
      <source>Low-pass frequency</source>
      <translation>低通频率</translation>
    </message>
    <message>
      <source>MIC EQ page</source>
      <translation>话筒均衡页</translation>
    </message>
    <message>
      <source>MIC direct level</source>
      <translation>话筒直通音量</translation>
    </message>
    <message>
      <source>MIC direct fader</source>
      <translation>话筒直通推子</translation>
    </message>
    <message>
      <source>MIC noise gate</source>
      <translation>话筒静噪</translation>
    </message>
    <message>
      <source>MIC feedback suppressor</source>
      <translation>话筒啸叫抑制</translation>
    </message>
    <message>
      <source>MIC polarity</source>
      <translation>话筒相位</translation>
    </message>
    <message>
      <source>Echo page</source>
      <translation>回声页</translation>
    </message>
    <message>
      <source>Reverb page</source>
      <translation>混响页</translation>
    </message>
    <message>
      <source>CH%1 EQ page</source>
      <translation>CH%1 均衡页</translation>
    </message>
    <message>
      <source>CH%1 name</source>
      <translation>CH%1 名称</translation>
    </message>
    <message>
      <source>CH%1 delay in ms</source>
      <translation>CH%1 延时 (毫秒)</translation>
    </message>
    <message>
      <source>CH%1 delay in metres</source>
      <translation>CH%1 延时 (米)</translation>
    </message>
    <message>
      <source>CH%1 volume</source>
      <translation>CH%1 音量</translation>
    </message>
    <message>
      <source>CH%1 fader</source>
      <translation>CH%1 推子</translation>
    </message>
    <message>
      <source>CH%1 mix page</source>
      <translation>CH%1 输入混合页</translation>
    </message>
    <message>
      <source>CH%1 mute</source>
      <translation>CH%1 静音</translation>
    </message>
    <message>
      <source>CH%1 polarity</source>
      <translation>CH%1 相位</translation>
    </message>
    <message>
      <source>Band %1 on</source>
      <translation>第 %1 段开启</translation>
    </message>
    <message>
      <source>Band %1 type</source>
      <translation>第 %1 段类型</translation>
    </message>
    <message>
      <source>Band %1 frequency</source>
      <translation>第 %1 段频率</translation>
    </message>
    <message>
      <source>Band %1 Q</source>
      <translation>第 %1 段 Q 值</translation>
    </message>
    <message>
      <source>Band %1 gain</source>
      <translation>第 %1 段增益</translation>
    </message>
    <message>
      <source>Band %1 gain fader</source>
      <translation>第 %1 段增益推子</translation>
    </message>
    <message>
      <source>Reset all bands</source>
      <translation>重置全部频段</translation>
    </message>
    <message>
      <source>Effect low-pass type</source>
      <translation>效果低通类型</translation>
    </message>
    <message>
      <source>Effect low-pass frequency</source>
      <translation>效果低通频率</translation>
    </message>
    <message>
      <source>Left echo gain</source>
      <translation>左回声音量</translation>
    </message>
    <message>
      <source>Left echo time</source>
      <translation>左回声间隔</translation>
    </message>
    <message>
      <source>Left echo repeat</source>
      <translation>左回声重复</translation>
    </message>
    <message>
      <source>Right echo gain</source>
      <translation>右回声音量</translation>
    </message>
    <message>
      <source>Right echo time</source>
      <translation>右回声间隔</translation>
    </message>
    <message>
      <source>Right echo repeat</source>
      <translation>右回声重复</translation>
    </message>
    <message>
      <source>Left pre-delay gain</source>
      <translation>左预延时音量</translation>
    </message>
    <message>
      <source>Left pre-delay time</source>
      <translation>左预延时时间</translation>
    </message>
    <message>
      <source>Right pre-delay gain</source>
      <translation>右预延时音量</translation>
    </message>
    <message>
      <source>Right pre-delay time</source>
      <translation>右预延时时间</translation>
    </message>
    <message>
      <source>Direct level</source>
      <translation>直达声音量</translation>
    </message>
    <message>
      <source>Reverb level</source>
      <translation>湿声音量</translation>
    </message>
    <message>
      <source>Reverb decay</source>
      <translation>混响衰减</translation>
    </message>
    <message>
      <source>Reverb colour</source>
      <translation>混响音色</translation>
    </message>
    <message>
      <source>Reverb damping</source>
      <translation>混响阻尼</translation>
    </message>
    <message>
      <source>Early diffuser</source>
      <translation>早期扩散量</translation>
    </message>
    <message>
      <source>Decay diffuser</source>
      <translation>后期扩散量</translation>
    </message>
    <message>
      <source>Import filters</source>
      <translation>导入滤波器</translation>
    </message>
    <message>
      <source>Export filters</source>
      <translation>导出滤波器</translation>
    </message>
    <message>
      <source>%1 mix level</source>
      <translation>%1 混合电平</translation>
    </message>
    <message>
      <source>%1 mix fader</source>
      <translation>%1 混合推子</translation>
    </message>
    <message>
      <source>Close</source>
      <translation>关闭</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>确定</translation>
    </message>
    <message>
      <source>Cancel</source>
      <translation>取消</translation>
    </message>
    <message>
      <source>Allow linking</source>
      <translation>允许关联</translation>
    </message>
    <message>
      <source>Output %1 in group %2</source>
      <translation>输出 %1 加入第 %2 组</translation>
    </message>
    <message>
      <source>Clear all groups</source>
      <translation>清除所有联调组</translation>
    </message>
    <message>
      <source>Source channel</source>
      <translation>源通道</translation>
    </message>
    <message>
      <source>Copy to CH%1</source>
      <translation>复制到 CH%1</translation>
    </message>
    <message>
      <source>Copy EQ bands</source>
      <translation>复制均衡频段</translation>
    </message>
    <message>
      <source>Copy delay</source>
      <translation>复制延时</translation>
    </message>
    <message>
      <source>Copy crossover filters</source>
      <translation>复制分频滤波器</translation>
    </message>
    <message>
      <source>Copy</source>
      <translation>复制</translation>
    </message>
    <message>
      <source>Send mine to the processor</source>
      <translation>把我的发送到处理器</translation>
    </message>
    <message>
      <source>Keep the processor&apos;s</source>
      <translation>保留处理器的</translation>
    </message>
    <message>
      <source>Preset memories</source>
      <translation>机内预设</translation>
    </message>
    <message>
      <source>Recall</source>
      <translation>调用</translation>
    </message>
    <message>
      <source>Save</source>
      <translation>保存</translation>
    </message>
    <message>
      <source>Rename</source>
      <translation>命名</translation>
    </message>
    <message>
      <source>Preset name</source>
      <translation>预设名称</translation>
    </message>
    <message>
      <source>Preset number</source>
      <translation>预设编号</translation>
    </message>
    <message>
      <source>User</source>
      <translation>用户</translation>
    </message>
    <message>
      <source>Supervisor</source>
      <translation>管理员</translation>
    </message>
    <message>
      <source>Password</source>
      <translation>密码</translation>
    </message>
    <message>
      <source>Show password</source>
      <translation>显示密码</translation>
    </message>
  </context>
  <context>
    <name>out_eq_dlg</name>
    <message>
      <source>EQ-CH%1</source>
      <translation>音效-通道%1</translation>
    </message>
  </context>
  <context>
    <name>overlays</name>
    <message>
      <source>no frequency and level in it</source>
      <translation>文件中没有频率和电平</translation>
    </message>
  </context>
  <context>
    <name>plot_win</name>
    <message>
      <source>  (bypassed; dragging switches it on)</source>
      <translation>  (已旁通，拖动即开启)</translation>
    </message>
  </context>
  <context>
    <name>preset_dlgs</name>
    <message>
      <source>Saved to memory %1</source>
      <translation>已保存到机内预设 %1</translation>
    </message>
    <message>
      <source>Memory %1 renamed: %2</source>
      <translation>机内预设 %1 已命名为: %2</translation>
    </message>
    <message>
      <source>Please select item!</source>
      <translation>请选择一项!</translation>
    </message>
    <message>
      <source>Store the current setup in memory %1 (%2)?
What it holds now is replaced.</source>
      <translation>将当前设置存入存储 %1（%2）？
该存储现有的内容将被替换。</translation>
    </message>
    <message>
      <source>Store the current setup in memory %1?
What it holds now is replaced.</source>
      <translation>将当前设置存入存储 %1？
该存储现有的内容将被替换。</translation>
    </message>
    <message>
      <source>Name</source>
      <translation>名称</translation>
    </message>
    <message>
      <source>Please select item!</source>
      <translation>请选择一项!</translation>
    </message>
    <message>
      <source>Factory setup</source>
      <translation>出厂设置</translation>
    </message>
    <message>
      <source>Memory rename </source>
      <translation>存档重命名</translation>
    </message>
    <message>
      <source>ID:</source>
      <translation>标号:</translation>
    </message>
    <message>
      <source>Name:</source>
      <translation>名称:</translation>
    </message>
  </context>
  <context>
    <name>preset_memory</name>
    <message>
      <source>Layout</source>
      <translation>声道布局</translation>
    </message>
    <message>
      <source>Longer than 16 bytes: the characters after the last that fits are dropped</source>
      <translation>名称超过 16 字节，多出的字符不会保存</translation>
    </message>
    <message>
      <source>Characters outside %1 are stored as ?</source>
      <translation>部分字符不在 %1 中，将保存为 ?</translation>
    </message>
    <message>
      <source>%1 of 16 bytes left (%2)</source>
      <translation>还可输入 %1 字节（%2）</translation>
    </message>
  </context>
  <context>
    <name>reverb</name>
    <message>
      <source>DIR</source>
      <translation>直达声音量</translation>
    </message>
    <message>
      <source>WET</source>
      <translation>湿声音量</translation>
    </message>
    <message>
      <source>L Predelay gain</source>
      <translation>左通道预延时音量</translation>
    </message>
    <message>
      <source>L Predelay time</source>
      <translation>左通道预延时时间</translation>
    </message>
    <message>
      <source>R Predelay gain</source>
      <translation>右通道预延时音量</translation>
    </message>
    <message>
      <source>R Predelay time</source>
      <translation>右通道预延时时间</translation>
    </message>
    <message>
      <source>Decay</source>
      <translation>衰减系数</translation>
    </message>
    <message>
      <source>Color</source>
      <translation>音色</translation>
    </message>
    <message>
      <source>Damping</source>
      <translation>阻尼系数</translation>
    </message>
    <message>
      <source>Early diffuser</source>
      <translation>早期扩散量</translation>
    </message>
    <message>
      <source>Decay diffuser</source>
      <translation>后期扩散量</translation>
    </message>
    <message>
      <source>Early diffuser 2</source>
      <translation>早期扩散量 2</translation>
    </message>
    <message>
      <source>Decay diffuser 2</source>
      <translation>后期扩散量 2</translation>
    </message>
  </context>
  <context>
    <name>safe_file</name>
    <message>
      <source>no such file</source>
      <translation>文件不存在</translation>
    </message>
    <message>
      <source>not a regular file</source>
      <translation>不是普通文件</translation>
    </message>
    <message>
      <source>larger than %1</source>
      <translation>文件大于 %1</translation>
    </message>
    <message>
      <source>a link that is not yours or points to a file that is not yours; nothing is written through it</source>
      <translation>是他人的链接或指向他人的文件，不经由它写入</translation>
    </message>
    <message>
      <source>a link to a file that does not exist; no file is made through it</source>
      <translation>是指向不存在文件的链接，不经由它新建文件</translation>
    </message>
    <message>
      <source>cannot be read</source>
      <translation>无法读取</translation>
    </message>
    <message>
      <source>cannot be written</source>
      <translation>无法写入</translation>
    </message>
    <message>
      <source>system error %1 (%2)</source>
      <translation>系统错误 %1（%2）</translation>
    </message>
  </context>
  <context>
    <name>sources</name>
    <message>
      <source>SPDIF</source>
      <translation>数字</translation>
    </message>
    <message>
      <source>ANALOG</source>
      <translation>模拟</translation>
    </message>
    <message>
      <source>BT</source>
      <translation>蓝牙</translation>
    </message>
    <message>
      <source>MIC</source>
      <translation>话筒</translation>
    </message>
    <message>
      <source>MUSIC</source>
      <translation>音乐</translation>
    </message>
  </context>
  <context>
    <name>tips</name>
    <message>
      <source>System: switch the interface language, restore the processor&apos;s factory settings, open the user guide, about this program</source>
      <translation>系统: 切换界面语言、恢复处理器出厂设置、打开使用说明、关于本软件</translation>
    </message>
    <message>
      <source>Presets: load or save a preset memory of the processor, or load or save a preset file on this computer</source>
      <translation>预设: 调用或保存处理器内的预设, 或导入、导出电脑上的参数文件</translation>
    </message>
    <message>
      <source>Link: choose which output channels move together; a change to one then applies to its whole group</source>
      <translation>联调: 设定哪些输出通道联动, 调节其中一个时同组通道一起改变</translation>
    </message>
    <message>
      <source>Copy Parm: copy the EQ, delay or crossover of one output channel to others</source>
      <translation>参数复制: 把一个输出通道的均衡、延时或分频复制到其他通道</translation>
    </message>
    <message>
      <source>AutoSwiMode (automatic mode switching): ticked, the processor changes its mode by itself; on or off</source>
      <translation>模式自动切换: 勾选后处理器自行切换模式; 开或关</translation>
    </message>
    <message>
      <source>A: switch to setup A and send only the settings that differ from B; the lit slot takes your edits</source>
      <translation>A: 切换到设置 A, 只发送与 B 不同的参数; 亮起的一组随调节改变</translation>
    </message>
    <message>
      <source>B: switch to setup B and send only the settings that differ from A; the lit slot takes your edits</source>
      <translation>B: 切换到设置 B, 只发送与 A 不同的参数; 亮起的一组随调节改变</translation>
    </message>
    <message>
      <source>A→B: copy setup A into B, so that both hold the same settings</source>
      <translation>A→B: 把设置 A 复制到 B, 两组设置相同</translation>
    </message>
    <message>
      <source>B→A: copy setup B into A, so that both hold the same settings</source>
      <translation>B→A: 把设置 B 复制到 A, 两组设置相同</translation>
    </message>
    <message>
      <source>Minimise the window</source>
      <translation>最小化窗口</translation>
    </message>
    <message>
      <source>Quit the editor (channel names being typed are saved)</source>
      <translation>退出编辑软件 (正在输入的通道名称会保存)</translation>
    </message>
    <message>
      <source>Level of this input, -60.0 to +6.0 dB; type a value, or use the wheel or arrow keys</source>
      <translation>此输入的音量, -60.0 至 +6.0 dB; 可输入数值, 或用滚轮、方向键调节</translation>
    </message>
    <message>
      <source>Fader of this input&apos;s level, -60.0 (bottom) to +6.0 dB (top)</source>
      <translation>此输入的音量推子, -60.0 (下) 至 +6.0 dB (上)</translation>
    </message>
    <message>
      <source>Mute this input: red is muted, green is sounding</source>
      <translation>此输入静音: 红色为静音, 绿色为有声</translation>
    </message>
    <message>
      <source>Polarity of this input: p-ph normal, n-ph inverted</source>
      <translation>此输入的相位: 正相或反相</translation>
    </message>
    <message>
      <source>Audio in: the source the processor plays: analog, digital A or B, mixer or Bluetooth</source>
      <translation>音源输入: 处理器播放的音源: 模拟、光纤A或B、混合或蓝牙</translation>
    </message>
    <message>
      <source>High-pass filter of the channel named at the bottom: slope and kind, or By pass (off)</source>
      <translation>下方所示通道的高通滤波器: 斜率与类型, 或直通 (关闭)</translation>
    </message>
    <message>
      <source>High-pass corner frequency of the channel named at the bottom, 10.00 Hz to 18069 Hz</source>
      <translation>下方所示通道的高通转折频率, 10.00 Hz 至 18069 Hz</translation>
    </message>
    <message>
      <source>Low-pass filter of the channel named at the bottom: slope and kind, or By pass (off)</source>
      <translation>下方所示通道的低通滤波器: 斜率与类型, 或直通 (关闭)</translation>
    </message>
    <message>
      <source>Low-pass corner frequency of the channel named at the bottom, 31.99 Hz to 19940 Hz</source>
      <translation>下方所示通道的低通转折频率, 31.99 Hz 至 19940 Hz</translation>
    </message>
    <message>
      <source>MIC: show the microphone&apos;s EQ page; the crossover controls then set the microphone&apos;s filters</source>
      <translation>话筒: 显示话筒均衡页, 右侧分频设置随之作用于话筒</translation>
    </message>
    <message>
      <source>DC: the microphone&apos;s effect level, -60.0 to +15.0 dB</source>
      <translation>DC: 话筒效果音量, -60.0 至 +15.0 dB</translation>
    </message>
    <message>
      <source>Fader of the microphone&apos;s effect level, -60.0 (bottom) to +15.0 dB (top)</source>
      <translation>话筒效果音量推子, -60.0 (下) 至 +15.0 dB (上)</translation>
    </message>
    <message>
      <source>Noise (noise gate): the microphone is silenced below this level, -60 to -32 dB</source>
      <translation>静噪: 话筒声音低于此电平时被静音, -60 至 -32 dB</translation>
    </message>
    <message>
      <source>Feeb (feedback suppressor): how hard howling is suppressed, 0 (off) to 5 (strongest)</source>
      <translation>啸叫抑制: 抑制啸叫的强度, 0 (关) 至 5 (最强)</translation>
    </message>
    <message>
      <source>Polarity of the microphone: p-ph normal, n-ph inverted</source>
      <translation>话筒相位: 正相或反相</translation>
    </message>
    <message>
      <source>Show the microphone&apos;s echo page</source>
      <translation>显示话筒回声页</translation>
    </message>
    <message>
      <source>Show the microphone&apos;s reverb page</source>
      <translation>显示话筒混响页</translation>
    </message>
    <message>
      <source>CH%1: show output %1&apos;s EQ page; the crossover controls then set its filters</source>
      <translation>CH%1: 显示输出 %1 的均衡页, 右侧分频设置随之作用于它</translation>
    </message>
    <message>
      <source>Name of output %1, free text kept on this computer</source>
      <translation>输出 %1 的名称, 任意文字, 保存在本电脑</translation>
    </message>
    <message>
      <source>Delay of output %1, 0 to 100 ms</source>
      <translation>输出 %1 的延时, 0 至 100 毫秒</translation>
    </message>
    <message>
      <source>Delay of output %1 as a distance (mt = metres of sound travel), 0 to 34 m; linked channels do not follow</source>
      <translation>输出 %1 的延时折合距离 (米), 0 至 34 米; 联调通道不跟随</translation>
    </message>
    <message>
      <source>Volume of output %1, -60.0 to +15.0 dB</source>
      <translation>输出 %1 的音量, -60.0 至 +15.0 dB</translation>
    </message>
    <message>
      <source>Fader of output %1&apos;s volume, -60.0 (bottom) to +15.0 dB (top)</source>
      <translation>输出 %1 的音量推子, -60.0 (下) 至 +15.0 dB (上)</translation>
    </message>
    <message>
      <source>MIX: show which inputs feed output %1 and at what level</source>
      <translation>输入: 显示输出 %1 的输入混合及各输入电平</translation>
    </message>
    <message>
      <source>Mute output %1: red is muted, green is sounding</source>
      <translation>输出 %1 静音: 红色为静音, 绿色为有声</translation>
    </message>
    <message>
      <source>Polarity of output %1: p-ph normal, n-ph inverted</source>
      <translation>输出 %1 的相位: 正相或反相</translation>
    </message>
    <message>
      <source>Type of band %1: Peak (bell), Losh (low shelf), Hish (high shelf), Pass (all-pass) or Noch (notch)</source>
      <translation>第 %1 段类型: 峰值、低架、高架、全通或陷波</translation>
    </message>
    <message>
      <source>Fre: centre frequency of band %1, 19.93 Hz to 20137 Hz</source>
      <translation>频率: 第 %1 段的中心频率, 19.93 Hz 至 20137 Hz</translation>
    </message>
    <message>
      <source>Qval: width of band %1, 0.25 (wide) to 102.0 (narrow); shelves up to their limit</source>
      <translation>Q值: 第 %1 段的带宽, 0.25 (宽) 至 102.0 (窄); 高低架有其上限</translation>
    </message>
    <message>
      <source>Gain of band %1, -12.0 to +12.0 dB</source>
      <translation>第 %1 段增益, -12.0 至 +12.0 dB</translation>
    </message>
    <message>
      <source>Gain of band %1, -12.0 (bottom) to +12.0 dB (top)</source>
      <translation>第 %1 段增益推子, -12.0 (下) 至 +12.0 dB (上)</translation>
    </message>
    <message>
      <source>RST: set every band of this page back to a flat Peak at 0 dB, switched on</source>
      <translation>重置: 本页所有频段恢复为开启的 0 dB 峰值 (平直)</translation>
    </message>
    <message>
      <source>Low-pass filter of the effect return: slope and kind, or By pass (off)</source>
      <translation>效果返回的低通滤波器: 斜率与类型, 或直通 (关闭)</translation>
    </message>
    <message>
      <source>Low-pass corner frequency of the effect return, 31.99 Hz to 19940 Hz</source>
      <translation>效果返回的低通转折频率, 31.99 Hz 至 19940 Hz</translation>
    </message>
    <message>
      <source>L Echo gain: level of the left echoes, 0 to 160</source>
      <translation>左回声音量, 0 至 160</translation>
    </message>
    <message>
      <source>L Echo times: time between left echoes, 0 to 800</source>
      <translation>左回声间隔时间, 0 至 800</translation>
    </message>
    <message>
      <source>L Echo repeat: how long the left echoes go on, 0 to 128</source>
      <translation>左回声重复量, 0 至 128</translation>
    </message>
    <message>
      <source>R Echo gain: level of the right echoes, 0 to 160</source>
      <translation>右回声音量, 0 至 160</translation>
    </message>
    <message>
      <source>R Echo times: time between right echoes, 0 to 800</source>
      <translation>右回声间隔时间, 0 至 800</translation>
    </message>
    <message>
      <source>R Echo repeat: how long the right echoes go on, 0 to 128</source>
      <translation>右回声重复量, 0 至 128</translation>
    </message>
    <message>
      <source>L Predelay gain: level of the first left echo, 0 to 160</source>
      <translation>左预延时音量 (第一次回声), 0 至 160</translation>
    </message>
    <message>
      <source>L Predelay time: wait before the first left echo, 0 to 600</source>
      <translation>左预延时时间 (第一次回声之前), 0 至 600</translation>
    </message>
    <message>
      <source>R Predelay gain: level of the first right echo, 0 to 160</source>
      <translation>右预延时音量 (第一次回声), 0 至 160</translation>
    </message>
    <message>
      <source>R Predelay time: wait before the first right echo, 0 to 600</source>
      <translation>右预延时时间 (第一次回声之前), 0 至 600</translation>
    </message>
    <message>
      <source>DIR: level of the direct (dry) sound, 0 to 250</source>
      <translation>直达声音量 (干声), 0 至 250</translation>
    </message>
    <message>
      <source>WET: level of the reverb, 0 to 250</source>
      <translation>湿声音量 (混响声), 0 至 250</translation>
    </message>
    <message>
      <source>L Predelay gain: level of the left early sound, 0 to 128</source>
      <translation>左通道预延时音量, 0 至 128</translation>
    </message>
    <message>
      <source>L Predelay time: wait before the left reverb starts, 0 to 250</source>
      <translation>左通道预延时时间 (混响开始之前), 0 至 250</translation>
    </message>
    <message>
      <source>R Predelay gain: level of the right early sound, 0 to 128</source>
      <translation>右通道预延时音量, 0 至 128</translation>
    </message>
    <message>
      <source>R Predelay time: wait before the right reverb starts, 0 to 250</source>
      <translation>右通道预延时时间 (混响开始之前), 0 至 250</translation>
    </message>
    <message>
      <source>Decay: how long the reverb lasts, 0 to 250</source>
      <translation>衰减系数: 混响持续的长短, 0 至 250</translation>
    </message>
    <message>
      <source>Color: tone of the reverb, 0 to 200</source>
      <translation>音色: 混响的音色, 0 至 200</translation>
    </message>
    <message>
      <source>Damping: how fast the highs die away, 0 to 200</source>
      <translation>阻尼系数: 高音衰减的快慢, 0 至 200</translation>
    </message>
    <message>
      <source>Early diffuser: how dense the early reflections are, 0 to 255 (slider from 20)</source>
      <translation>早期扩散量: 早期反射的密度, 0 至 255 (推子自 20 起)</translation>
    </message>
    <message>
      <source>Decay diffuser: how dense the reverb tail is, 0 to 255 (slider from 20)</source>
      <translation>后期扩散量: 混响尾音的密度, 0 至 255 (推子自 20 起)</translation>
    </message>
    <message>
      <source>Level of this input in the mix of this output, -60 to +6 dB</source>
      <translation>此输入在本输出混合中的电平, -60 至 +6 dB</translation>
    </message>
    <message>
      <source>Fader of this input&apos;s level in the mix, -60 (bottom) to +6 dB (top)</source>
      <translation>此输入在混合中的电平推子, -60 (下) 至 +6 dB (上)</translation>
    </message>
    <message>
      <source>Close this dialog without changing anything more</source>
      <translation>关闭本对话框</translation>
    </message>
    <message>
      <source>Accept and close</source>
      <translation>确定并关闭</translation>
    </message>
    <message>
      <source>Close without changing anything</source>
      <translation>不做更改并关闭</translation>
    </message>
    <message>
      <source>Link: ticked, the channels ticked in one row move together</source>
      <translation>允许关联: 勾选后, 同一行勾选的通道一起调节</translation>
    </message>
    <message>
      <source>Tick to put output %1 in this row&apos;s group</source>
      <translation>勾选后输出 %1 加入本行的联调组</translation>
    </message>
    <message>
      <source>Clear every group</source>
      <translation>清除所有联调组</translation>
    </message>
    <message>
      <source>Source: the output channel whose settings are copied</source>
      <translation>源通道: 被复制设置的输出通道</translation>
    </message>
    <message>
      <source>Destination: copy to output %1</source>
      <translation>目标通道: 复制到输出 %1</translation>
    </message>
    <message>
      <source>Item: all EQ bands</source>
      <translation>选项: 全部均衡频段</translation>
    </message>
    <message>
      <source>Item: the delay</source>
      <translation>选项: 延时</translation>
    </message>
    <message>
      <source>Item: the high-pass and low-pass crossover filters</source>
      <translation>选项: 高通和低通分频滤波器</translation>
    </message>
    <message>
      <source>CopyTo: copy the ticked items to the ticked channels and send them to the processor</source>
      <translation>复制到: 把所选项目复制到勾选的通道并发送到处理器</translation>
    </message>
    <message>
      <source>Send your values of the listed settings to the processor; everything else stays as the processor has it</source>
      <translation>把列出参数的我的值发送到处理器; 其他参数保持处理器中的值</translation>
    </message>
    <message>
      <source>Take the processor&apos;s values of the listed settings; nothing is sent</source>
      <translation>列出的参数采用处理器中的值; 不发送任何内容</translation>
    </message>
    <message>
      <source>The processor&apos;s preset memories: pick one</source>
      <translation>处理器内的预设: 选择一个</translation>
    </message>
    <message>
      <source>Recall: load the chosen preset into the processor</source>
      <translation>调用: 把所选预设载入处理器</translation>
    </message>
    <message>
      <source>Save: store the current settings in the chosen preset memory</source>
      <translation>保存: 把当前设置保存到所选预设</translation>
    </message>
    <message>
      <source>Rename: give the chosen preset memory a new name</source>
      <translation>命名: 给所选预设改名</translation>
    </message>
    <message>
      <source>Name of the preset, as many characters as the processor keeps</source>
      <translation>预设名称, 长度以处理器能保存的为限</translation>
    </message>
    <message>
      <source>Number of the preset memory</source>
      <translation>预设编号</translation>
    </message>
    <message>
      <source>Log in as user</source>
      <translation>以用户身份登录</translation>
    </message>
    <message>
      <source>Log in as supervisor</source>
      <translation>以管理员身份登录</translation>
    </message>
    <message>
      <source>Password: up to 16 hexadecimal digits (0-9, A-F)</source>
      <translation>密码: 最多 16 位十六进制数字 (0-9, A-F)</translation>
    </message>
    <message>
      <source>Show the password as typed</source>
      <translation>显示输入的密码</translation>
    </message>
  </context>
  <context>
    <name>user_settings</name>
    <message>
      <source>The settings in %1 could not be read: %2.
The defaults are used.</source>
      <translation>无法读取设置文件 %1：%2
使用默认设置。</translation>
    </message>
    <message>
      <source>%1: %2: %3.
%4 is used instead.</source>
      <translation>%1：%2：无法使用代码页 &quot;%3&quot;
使用 %4。</translation>
    </message>
    <message>
      <source>%1: %2: only hexadecimal digits, at most 16.
The default %3 is used instead.</source>
      <translation>%1：%2：只能是十六进制数字，最多 16 个
使用默认值 %3。</translation>
    </message>
  </context>
  <context>
    <name>gang_dlg</name>
    <message>
      <source>Output%1 ==&gt;</source>
      <translation>输出%1 ==&gt;</translation>
    </message>
  </context>
  <context>
    <name>page_host</name>
    <message>
      <source>Output ch %1</source>
      <translation>输出通道 %1</translation>
    </message>
  </context>
  <context>
    <name>band_type</name>
    <message>
      <source>Notch</source>
      <translation>陷波</translation>
    </message>
    <message>
      <source>Noch</source>
      <translation>陷波</translation>
    </message>
    <message>
      <source>Pass</source>
      <translation>全通</translation>
    </message>
    <message>
      <source>Hish</source>
      <translation>高架</translation>
    </message>
    <message>
      <source>Losh</source>
      <translation>低架</translation>
    </message>
    <message>
      <source>Peak</source>
      <translation>峰值</translation>
    </message>
  </context>
  <context>
    <name>pass_type</name>
    <message>
      <source>By pass</source>
      <translation>旁通</translation>
    </message>
  </context>
</TS>
